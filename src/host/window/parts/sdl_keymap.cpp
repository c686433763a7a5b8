/*
 * Sorts a key press into a window command, a BIOS key, or nothing, going by the key's name. Keys
 * that type characters are mostly left out of bios_key_for: their characters come as SDL text
 * input, which already has the layout and Shift applied, and go through bios_keys_for_text. A
 * window command takes precedence over a BIOS key.
 */
#include "host/window/parts/sdl_keymap.h"

#include <array>
#include <string>

#include "host/input/key_names.h"

namespace vemko::host {

namespace {

struct NamedSdlKey {
  SDL_Keycode keycode;
  const char* name;  // as key_names knows it
};

// Both Enter keys share one name, so a window key set on Enter answers to either. These rows hold
// whatever Num Lock says.
constexpr std::array<NamedSdlKey, 27> kNamedKeys{{
    {SDLK_RETURN, "Enter"},  {SDLK_KP_ENTER, "Enter"},
    {SDLK_ESCAPE, "Esc"},    {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},       {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},     {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},   {SDLK_HOME, "Home"},
    {SDLK_END, "End"},       {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"},
    {SDLK_DELETE, "Del"},    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},         {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},         {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},         {SDLK_F7, "F7"},
    {SDLK_F8, "F8"},         {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},       {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
}};

// With Num Lock off the keypad's digits are the cursor keys printed under them.
constexpr std::array<NamedSdlKey, 10> kKeypadCursorKeys{{
    {SDLK_KP_8, "Up"},
    {SDLK_KP_2, "Down"},
    {SDLK_KP_4, "Left"},
    {SDLK_KP_6, "Right"},
    {SDLK_KP_7, "Home"},
    {SDLK_KP_1, "End"},
    {SDLK_KP_9, "PgUp"},
    {SDLK_KP_3, "PgDn"},
    {SDLK_KP_0, "Ins"},
    {SDLK_KP_PERIOD, "Del"},
}};

// A key's name as the window's keys name it (host/input/window_keys.h); nothing for a key they
// cannot name.
std::optional<std::string> window_key_name(SDL_Keycode keycode) {
  for (const auto& named : kNamedKeys) {
    if (named.keycode == keycode) return std::string(named.name);
  }
  // Space is 32, just below the range of the test further down, and SDL's keypad keycodes lie far
  // above it, so these three need names of their own.
  if (keycode == SDLK_SPACE) return std::string("Space");
  if (keycode == SDLK_KP_PLUS) return std::string("KeypadPlus");
  if (keycode == SDLK_KP_MINUS) return std::string("KeypadMinus");
  // A printable key's keycode is the character it types unshifted.
  if (keycode > 32 && keycode < 127) return std::string(1, static_cast<char>(keycode));
  return std::nullopt;
}

WindowCommand command_of(WindowAction action) {
  switch (action) {
    case WindowAction::kFullscreen:
      return WindowCommand::kToggleFullscreen;
    case WindowAction::kScreenshot:
      return WindowCommand::kScreenshot;
    case WindowAction::kVideo:
      return WindowCommand::kRecord;
    case WindowAction::kVolumeDown:
      return WindowCommand::kVolumeDown;
    case WindowAction::kVolumeUp:
      return WindowCommand::kVolumeUp;
    case WindowAction::kMute:
      return WindowCommand::kMute;
  }
  return WindowCommand::kNone;
}

}  // namespace

WindowCommand window_command_for(SDL_Keycode keycode, std::uint16_t modifiers,
                                 const WindowKeys& keys) {
  const auto name = window_key_name(keycode);
  if (!name) return WindowCommand::kNone;
  // Each KMOD mask covers the left and the right key, so either one counts as held. Num Lock and
  // Caps Lock are not passed on.
  const auto action = window_action_for(keys, *name, (modifiers & KMOD_CTRL) != 0,
                                        (modifiers & KMOD_ALT) != 0, (modifiers & KMOD_SHIFT) != 0);
  return action ? command_of(*action) : WindowCommand::kNone;
}

std::optional<hw::BiosKey> bios_key_for(SDL_Keycode keycode, std::uint16_t modifiers,
                                        const WindowKeys& keys) {
  // Asked first, so that a key bound to the window gives the game nothing, even where it has a
  // BIOS name, as Enter does with Alt+Enter.
  if (window_command_for(keycode, modifiers, keys) != WindowCommand::kNone) return std::nullopt;
  for (const auto& named : kNamedKeys) {
    if (named.keycode == keycode) return key_from_name(named.name);
  }
  // With Num Lock off, keypad 8 gives "Up" here. With it on, the result is nothing, and the digit
  // comes as text input instead; returning a key for it as well would type twice.
  if ((modifiers & KMOD_NUM) == 0) {
    for (const auto& named : kKeypadCursorKeys) {
      if (named.keycode == keycode) return key_from_name(named.name);
    }
  }
  return std::nullopt;
}

// Keys come back in the order of the text, and a character without a key is skipped: "aé" is the
// bytes 0x61 0xC3 0xA9, of which only the first can give a key.
std::vector<hw::BiosKey> bios_keys_for_text(std::string_view utf8) {
  std::vector<hw::BiosKey> keys;
  for (char c : utf8) {
    // Bytes of a multi-byte character are all 0x80 or above, so they never pass as ASCII.
    if (auto key = key_from_character(c)) keys.push_back(*key);
  }
  return keys;
}

}  // namespace vemko::host
