#include "screen/shake_screen.h"

#include <cmath>

namespace vemko {

namespace {
// The VGA's CRT controller: an index selects a register, the data port sets it.
constexpr std::uint16_t kCrtcIndexPort = 0x3D4;
constexpr std::uint16_t kCrtcDataPort = 0x3D5;
constexpr std::uint8_t kCrtcPresetRowScan = 8;  // bits 0-4 first scan line, bits 5-6 panning
constexpr std::uint8_t kCrtcMaxScanLine = 9;    // bits 0-4 scan lines a row less one
constexpr float kSecondsPerDay = 86400.0f;

void SetPresetRowScan(platform::Platform& p, std::uint8_t value) {
  p.io().out(kCrtcIndexPort, kCrtcPresetRowScan);
  p.io().out(kCrtcDataPort, value);
}
}  // namespace

void ShakeScreen(Game& g, std::int16_t& seconds) {
  auto& p = g.platform;
  // Each pixel row stays two scan lines high, as the 320 x 200 mode has it.
  p.io().out(kCrtcIndexPort, kCrtcMaxScanLine);
  p.io().out(kCrtcDataPort, 1);
  const float start = p.clock();
  for (;;) {
    SetPresetRowScan(p, static_cast<std::uint8_t>(std::floor(p.random().next() * 256.0f)));
    if (!p.keyboard().read_key().empty()) {
      SetPresetRowScan(p, 0);
      return;
    }
    // The clock restarts at 0 at midnight; count the time across it so a shake begun just before
    // midnight still ends after its seconds.
    float elapsed = p.clock() - start;
    if (elapsed < 0) elapsed += kSecondsPerDay;
    if (elapsed >= static_cast<float>(seconds)) break;
    // One pass a display frame: the picture cannot show more, and the wait costs no CPU.
    p.check_point(/*frame_paced=*/true);
  }
  SetPresetRowScan(p, 0);
}

}  // namespace vemko
