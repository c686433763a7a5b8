#pragma once
// What a key pressed in the window means: a key for the game, with the character and scan code a
// PC keyboard gives, or one of the window's own keys (Alt+Enter, F12), which the game never sees.
// Named keys come from key presses; printable characters from text input, so that Shift and other
// keyboard layouts give the character the player sees on the key.

#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "hardware/bios_keyboard.h"
#include "host/input/window_keys.h"

namespace vemko::host {

// The window's own keys.
enum class WindowCommand {
  kNone,
  kToggleFullscreen,
  kScreenshot,
  kRecord,
  kVolumeDown,
  kVolumeUp,
  kMute
};

// The window command of a key press with the modifiers held (SDL_Keymod bits), by the window's
// keys (host/input/window_keys.h; by default Alt+Enter, F12, F11, the keypad's - and +, Ctrl+M).
WindowCommand window_command_for(SDL_Keycode keycode, std::uint16_t modifiers,
                                 const WindowKeys& keys = default_window_keys());

// The game's key for a named key press (arrows, Home/End, PgUp/PgDn, Ins/Del, F1..F12, Enter,
// Esc, Backspace, Tab, the keypad's when Num Lock is off); nothing for printable keys, which text
// input types, and for the window's own keys.
std::optional<hw::BiosKey> bios_key_for(SDL_Keycode keycode, std::uint16_t modifiers,
                                        const WindowKeys& keys = default_window_keys());

// The keys a text input event types: its printable ASCII characters, in order; other characters
// have no key on a PC keyboard and are dropped.
std::vector<hw::BiosKey> bios_keys_for_text(std::string_view utf8);

}  // namespace vemko::host
