#pragma once
// The window's own keys: the key (with the Ctrl, Alt and Shift it wants held) that does each of
// the window's actions instead of reaching the game. A player chooses them in the settings file
// (key-fullscreen = Alt+Enter, key-screenshot = F12, ...), or gives one back to the game with
// "none".
//
// A key is written as its modifiers and its name joined by "+", in any case: "Alt+Enter",
// "ctrl+shift+f5", "Ctrl+M", "KeypadPlus". The names are the game's (host/input/key_names.h: Enter
// Esc Up ... F12, Space), the keypad's KeypadPlus and KeypadMinus, or one printable character,
// the key that types it unshifted ("m" and "M" are the same key; "-" the minus key).
//
// A key pressed matches a window key when it is that key and every modifier the window key
// names is held; of several that match, the one that names the most modifiers wins, so
// Ctrl+F12 can be another action than F12.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vemko::host {

enum class WindowAction { kFullscreen, kScreenshot, kVideo, kVolumeDown, kVolumeUp, kMute };
inline constexpr std::size_t kWindowActions = 6;

struct KeyChord {
  std::string key;  // the name as written in key_chord_text: "Enter", "F12", "KeypadPlus", "m"
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool operator==(const KeyChord&) const = default;
};

// Each action's key, by WindowAction; none: the action has no key, and the key goes to the game.
struct WindowKeys {
  std::array<std::optional<KeyChord>, kWindowActions> keys;
  const std::optional<KeyChord>& operator[](WindowAction action) const {
    return keys[static_cast<std::size_t>(action)];
  }
  std::optional<KeyChord>& operator[](WindowAction action) {
    return keys[static_cast<std::size_t>(action)];
  }
  bool operator==(const WindowKeys&) const = default;
};

// Alt+Enter, F12, F11, KeypadMinus, KeypadPlus, Ctrl+M.
const WindowKeys& default_window_keys();

// The setting's name of an action without its dashes ("key-fullscreen"), and what it does, for
// the help ("full screen").
std::string_view window_action_setting(WindowAction action);
std::string_view window_action_text(WindowAction action);

struct ParsedKeyChord {
  std::optional<KeyChord> chord;  // none for "none"
  std::string error;              // why the text names no key; empty when it does
};
// A key as written in a setting, or "none".
ParsedKeyChord parse_key_chord(std::string_view text);
// The key as a setting writes it: "Alt+Enter", "Ctrl+M", "none".
std::string key_chord_text(const std::optional<KeyChord>& chord);

// The action of a key pressed: `key` by its name as a chord names it, with the modifiers held.
std::optional<WindowAction> window_action_for(const WindowKeys& keys, std::string_view key,
                                              bool ctrl, bool alt, bool shift);

// Two actions on the same key: the line that says so ("key-mute and key-video are both
// Ctrl+M"); empty when every key does one action.
std::string window_keys_clash(const WindowKeys& keys);

}  // namespace vemko::host
