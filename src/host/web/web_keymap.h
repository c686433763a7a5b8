#pragma once
// What a key pressed on the page means: a key for the game, with the character and scan code a PC
// keyboard gives, the page's own full-screen key, or nothing (the browser keeps it). The table is
// the window's (host/window/parts/sdl_keymap.h), spelt in the names a browser gives
// KeyboardEvent.key:
//
//   Enter Escape Backspace Tab, the arrows, Home End PageUp PageDown Insert Delete, F1..F11
//   one printable ASCII character (the key as typed, Shift and the layout applied)
//   Alt+Enter             full screen on and off, as in the window
//
// F12 and printable keys held with Ctrl or Meta stay the browser's (developer tools, reload, ...);
// named keys reach the game whatever is held, as in the window.
// The keypad's keys come named by the browser as the keys printed on them when Num Lock is off.

#include <optional>
#include <string_view>

#include "hardware/bios_keyboard.h"

namespace vemko::host {

// The page's own keys.
enum class PageCommand { kNone, kToggleFullscreen };

// Which modifiers were held with a key.
struct DomModifiers {
  bool alt = false;
  bool ctrl = false;
  bool meta = false;
};

// The page command of a key press: Alt+Enter.
PageCommand page_command_for(std::string_view dom_key, DomModifiers modifiers);

// The game's key for a key press (KeyboardEvent.key); nothing for a key the game has no use for
// and for the page's own keys.
std::optional<hw::BiosKey> bios_key_for_dom_key(std::string_view dom_key, DomModifiers modifiers);

}  // namespace vemko::host
