#include "host/window/parts/sdl_window_identity.h"

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdlib>
#include <initializer_list>

namespace vemko::host {

namespace {
#include "window_icon.inc"
}  // namespace

const char* window_class() { return VEMKO_APP_ID; }

void name_window_class() {
  // SDL 2 reads these from the environment as each driver starts.
  for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
    setenv(name, window_class(), 0);
  }
}

void set_window_icon(SDL_Window* window) {
  static_assert(sizeof kIconRgba == static_cast<std::size_t>(kIconSize) * kIconSize * 4);
  // SDL only reads the pixels while it sets the icon.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(kIconRgba), kIconSize,
                                         kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;  // a window without its icon still plays
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace vemko::host
