// The menu engine over any menu file: read, drawn over the screen, moved through and answered.

#include "fuzz_game.h"
#include "screen/menu_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  fuzz::write_game_file("data/menus/menu.001", fuzz::as_text(data, size));
  fuzz::FuzzGame run(fuzz::menu_keys());
  run.platform.display().set_graphics_mode();
  fuzz::run_game([&] { RunMenu(run.game, "001"); });
  return 0;
}
