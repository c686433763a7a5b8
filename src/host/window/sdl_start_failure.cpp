#include "host/window/sdl_start_failure.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>

namespace vemko::host {

bool asks_for_headless(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--headless" || argument == "--keys" || argument.rfind("--keys=", 0) == 0)
      return true;
  }
  return false;
}

void show_start_failure(const std::string& line, bool headless) {
  if (headless || std::getenv("VEMKO_NO_MESSAGE_BOX") != nullptr) return;
  if (isatty(STDERR_FILENO)) return;
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) return;
  // A box that cannot be shown leaves the line on standard error alone, as before.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "The Adventures of Vemko Brane Demo", line.c_str(),
                           nullptr);
}

}  // namespace vemko::host
