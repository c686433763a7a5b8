#include "screen/shake_screen.h"

#include <cmath>

#include "hardware/clock.h"
#include "hardware/vga.h"

namespace vemko {

namespace {
void SetPresetRowScan(platform::Platform& p, std::uint8_t value) {
  p.out(hw::kCrtcIndexPort, hw::kCrtcPresetRowScan);
  p.out(hw::kCrtcDataPort, value);
}
}  // namespace

void ShakeScreen(Game& g, std::int16_t& seconds) {
  auto& p = g.platform;
  // Each pixel row stays two scan lines high, as the 320 x 200 mode has it.
  p.out(hw::kCrtcIndexPort, hw::kCrtcMaxScanLine);
  p.out(hw::kCrtcDataPort, 1);
  const float start = p.clock();
  for (;;) {
    SetPresetRowScan(p, static_cast<std::uint8_t>(std::floor(p.random() * 256.0f)));
    if (!p.read_key().empty()) {
      SetPresetRowScan(p, 0);
      return;
    }
    // The clock restarts at 0 at midnight; count the time across it so a shake begun just before
    // midnight still ends after its seconds.
    float elapsed = p.clock() - start;
    if (elapsed < 0) elapsed += static_cast<float>(hw::kSecondsPerDay);
    if (elapsed >= static_cast<float>(seconds)) break;
    // One pass a display frame: the picture cannot show more, and the wait costs no CPU.
    p.check_point(/*frame_paced=*/true);
  }
  SetPresetRowScan(p, 0);
}

}  // namespace vemko
