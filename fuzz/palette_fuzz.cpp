// The palette load of any file, a byte at a time into the DAC.

#include "fuzz_game.h"
#include "screen/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  fuzz::write_game_file("data/images/fuzz.PAL", std::span<const std::uint8_t>(data, size));
  fuzz::FuzzGame run;
  run.platform.display().set_graphics_mode();
  fuzz::run_game([&] { LoadPalette(run.game, "fuzz"); });
  return 0;
}
