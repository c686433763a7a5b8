// ReadBlasterSettings over any BLASTER value, then every Sound Blaster routine and a sound
// played on the card and channel it named.

#include "fuzz_game.h"
#include "sound/sound_blaster_access.h"
#include "sound/wave_playback.h"

namespace {
// A wave file that plays a few hundred samples: header, samples, the tail never played.
constexpr std::size_t kWaveFileBytes = 44 + 300 + 700;
constexpr double kPlayOut_s = 0.1;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  static const bool wave_written = [] {
    fuzz::write_game_file("data/wavs/tick.WAV", std::string(kWaveFileBytes, '\x80'));
    return true;
  }();
  (void)wave_written;
  // An environment string ends at its first NUL.
  std::string blaster(fuzz::as_text(data, size));
  blaster.resize(blaster.find('\0') == std::string::npos ? blaster.size() : blaster.find('\0'));
  fuzz::FuzzGame run({}, {{"BLASTER", blaster}});
  Game& g = run.game;
  run.platform.display().set_graphics_mode();
  fuzz::run_game([&] {
    ReadBlasterSettings(g);
    ResetDsp(g);
    SetSpeaker(g, 1);
    SetCdVolume(g, 15, 15);
    std::int16_t left = 12, right = 12;
    MasterVolume(g, left, right, 0);
    MasterVolume(g, left, right, 1);
    PlayWave(g, "tick");
    run.machine.advance_to(run.clock.now_s() + kPlayOut_s);
    SetSpeaker(g, 0);
  });
  return 0;
}
