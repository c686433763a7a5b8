// PlayWave over any file on the default card, and the sound played out to its end: the DMA
// controller feeding the DSP and the mixer rendering what it hears.

#include "fuzz_game.h"
#include "sound/sound_blaster_access.h"
#include "sound/wave_playback.h"

namespace {
// Long enough for a full WaveBuffer at 11025 Hz.
constexpr double kPlayOut_s = 3.2;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  fuzz::write_game_file("data/wavs/fuzz.WAV", std::span<const std::uint8_t>(data, size));
  fuzz::FuzzGame run({}, {{"BLASTER", "A220 I5 D1 T3"}});
  fuzz::run_game([&] {
    ReadBlasterSettings(run.game);
    PlayWave(run.game, "fuzz");
    run.machine.advance_to(run.clock.now_s() + kPlayOut_s);
  });
  return 0;
}
