#pragma once
// How a desktop knows the window for the game's: the class it gives (X11's WM_CLASS, Wayland's
// app id), the desktop entry's id, which the entry's StartupWMClass names too, so that docks and
// task lists put the window under the game's launcher; and the hero's icon, the one the package
// installs for the menu, carried inside the program.

struct SDL_Window;

namespace vemko::host {

// The class and app id every window of the game has.
const char* window_class();

// Names the window's class for the window system; before SDL's video starts, which reads it
// then. A class the player set for SDL (SDL_VIDEO_X11_WMCLASS, SDL_VIDEO_WAYLAND_WMCLASS) wins.
void name_window_class();

// Gives the window the hero's icon.
void set_window_icon(SDL_Window* window);

}  // namespace vemko::host
