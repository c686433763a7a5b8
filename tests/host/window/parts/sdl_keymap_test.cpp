// Keys pressed in the window reach the game with a PC keyboard's characters and scan codes; the
// window's own keys never reach it.

#include "host/window/parts/sdl_keymap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vemko::host {
namespace {

struct NamedCase {
  SDL_Keycode keycode;
  std::uint16_t modifiers;
  std::uint8_t character;
  std::uint8_t scan_code;
};

TEST(SdlKeymapTest, NamedKeysGiveThePcKeyboardsCodes) {
  const NamedCase cases[] = {
      {SDLK_UP, 0, 0, 0x48},
      {SDLK_DOWN, 0, 0, 0x50},
      {SDLK_LEFT, 0, 0, 0x4B},
      {SDLK_RIGHT, 0, 0, 0x4D},
      {SDLK_HOME, 0, 0, 0x47},
      {SDLK_END, 0, 0, 0x4F},
      {SDLK_PAGEUP, 0, 0, 0x49},
      {SDLK_PAGEDOWN, 0, 0, 0x51},
      {SDLK_INSERT, 0, 0, 0x52},
      {SDLK_DELETE, 0, 0, 0x53},
      {SDLK_F1, 0, 0, 0x3B},
      {SDLK_F5, 0, 0, 0x3F},
      {SDLK_F10, 0, 0, 0x44},
      {SDLK_RETURN, 0, 13, 0x1C},
      {SDLK_KP_ENTER, 0, 13, 0x1C},
      {SDLK_ESCAPE, 0, 27, 0x01},
      {SDLK_BACKSPACE, 0, 8, 0x0E},
      {SDLK_TAB, 0, 9, 0x0F},
      {SDLK_UP, KMOD_LSHIFT, 0, 0x48},
      {SDLK_RETURN, KMOD_LCTRL, 13, 0x1C},
      // The keypad without Num Lock: the cursor keys printed under the digits.
      {SDLK_KP_8, 0, 0, 0x48},
      {SDLK_KP_2, 0, 0, 0x50},
      {SDLK_KP_4, 0, 0, 0x4B},
      {SDLK_KP_6, 0, 0, 0x4D},
      {SDLK_KP_7, 0, 0, 0x47},
      {SDLK_KP_1, 0, 0, 0x4F},
      {SDLK_KP_9, 0, 0, 0x49},
      {SDLK_KP_3, 0, 0, 0x51},
      {SDLK_KP_0, 0, 0, 0x52},
      {SDLK_KP_PERIOD, 0, 0, 0x53},
  };
  for (const NamedCase& c : cases) {
    const auto key = bios_key_for(c.keycode, c.modifiers);
    const std::string what = "keycode " + std::to_string(c.keycode);
    ASSERT_TRUE(key.has_value()) << what;
    EXPECT_EQ(key->character, c.character) << what;
    EXPECT_EQ(key->scan_code, c.scan_code) << what;
    EXPECT_EQ(window_command_for(c.keycode, c.modifiers), WindowCommand::kNone) << what;
  }
}

TEST(SdlKeymapTest, PrintableKeysAndNumLockDigitsAreLeftToTextInput) {
  const SDL_Keycode printable[] = {SDLK_a, SDLK_z, SDLK_1, SDLK_SPACE, SDLK_HASH, SDLK_SLASH};
  for (SDL_Keycode keycode : printable) {
    EXPECT_FALSE(bios_key_for(keycode, 0).has_value()) << "keycode " << keycode;
    EXPECT_FALSE(bios_key_for(keycode, KMOD_LSHIFT).has_value()) << "keycode " << keycode;
  }
  EXPECT_FALSE(bios_key_for(SDLK_KP_8, KMOD_NUM).has_value());
  EXPECT_FALSE(bios_key_for(SDLK_KP_PERIOD, KMOD_NUM).has_value());
  // Keys a PC keyboard has no BIOS code for here.
  EXPECT_FALSE(bios_key_for(SDLK_LSHIFT, 0).has_value());
  EXPECT_FALSE(bios_key_for(SDLK_CAPSLOCK, 0).has_value());
}

TEST(SdlKeymapTest, AltEnterF11AndF12BelongToTheWindow) {
  struct Case {
    SDL_Keycode keycode;
    std::uint16_t modifiers;
    WindowCommand command;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_LALT, WindowCommand::kToggleFullscreen},
      {SDLK_RETURN, KMOD_RALT, WindowCommand::kToggleFullscreen},
      {SDLK_KP_ENTER, KMOD_LALT, WindowCommand::kToggleFullscreen},
      {SDLK_RETURN, KMOD_LALT | KMOD_NUM, WindowCommand::kToggleFullscreen},
      {SDLK_F12, 0, WindowCommand::kScreenshot},
      {SDLK_F12, KMOD_LSHIFT, WindowCommand::kScreenshot},
      {SDLK_F11, 0, WindowCommand::kRecord},
      {SDLK_F11, KMOD_LCTRL, WindowCommand::kRecord},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_command_for(c.keycode, c.modifiers), c.command) << "keycode " << c.keycode;
    EXPECT_FALSE(bios_key_for(c.keycode, c.modifiers).has_value()) << "keycode " << c.keycode;
  }
}

// The default keys for the sound, and the keys a settings file chooses: F11 and F12 given back
// to the game type their PC codes, and the keys chosen instead do the window's actions.
TEST(SdlKeymapTest, TheWindowsKeysAreTheOnesTheSettingsChoose) {
  EXPECT_EQ(window_command_for(SDLK_KP_MINUS, 0), WindowCommand::kVolumeDown);
  EXPECT_EQ(window_command_for(SDLK_KP_PLUS, KMOD_NUM), WindowCommand::kVolumeUp);
  EXPECT_EQ(window_command_for(SDLK_m, KMOD_LCTRL), WindowCommand::kMute);
  EXPECT_EQ(window_command_for(SDLK_m, 0), WindowCommand::kNone);

  WindowKeys keys = default_window_keys();
  keys[WindowAction::kScreenshot] = std::nullopt;
  keys[WindowAction::kVideo] = KeyChord{"v", true, false, false};
  keys[WindowAction::kFullscreen] = KeyChord{"F10"};
  struct Case {
    SDL_Keycode keycode;
    std::uint16_t modifiers;
    WindowCommand command;
    std::optional<std::uint8_t> scan_code;  // the game's key, when it is one
  };
  const Case cases[] = {
      {SDLK_F12, 0, WindowCommand::kNone, 0x86},
      {SDLK_F11, 0, WindowCommand::kNone, 0x85},
      {SDLK_v, KMOD_RCTRL, WindowCommand::kRecord, std::nullopt},
      {SDLK_v, 0, WindowCommand::kNone, std::nullopt},  // text input types it
      {SDLK_F10, 0, WindowCommand::kToggleFullscreen, std::nullopt},
      {SDLK_RETURN, KMOD_LALT, WindowCommand::kNone, 0x1C},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_command_for(c.keycode, c.modifiers, keys), c.command)
        << "keycode " << c.keycode;
    const auto key = bios_key_for(c.keycode, c.modifiers, keys);
    EXPECT_EQ(key ? std::optional(key->scan_code) : std::nullopt, c.scan_code)
        << "keycode " << c.keycode;
  }
}

TEST(SdlKeymapTest, TextInputTypesEachPrintableCharacter) {
  struct Expected {
    std::uint8_t character;
    std::uint8_t scan_code;
  };
  // 'a' 0x1E, 'B' 0x30, '#' (Shift+3) 0x04, ' ' 0x39, '~' 0x29: US keyboard scan codes.
  const Expected expected[] = {{'a', 0x1E}, {'B', 0x30}, {'#', 0x04}, {' ', 0x39}, {'~', 0x29}};
  const auto keys = bios_keys_for_text("aB# ~");
  ASSERT_EQ(keys.size(), std::size(expected));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].character, expected[i].character) << i;
    EXPECT_EQ(keys[i].scan_code, expected[i].scan_code) << i;
  }
}

TEST(SdlKeymapTest, TextInputDropsWhatAPcKeyboardCannotType) {
  // "é" and "€" in UTF-8 around plain letters; the letters stay, in order.
  const auto keys = bios_keys_for_text("x\xC3\xA9y\xE2\x82\xACz");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].character, 'x');
  EXPECT_EQ(keys[1].character, 'y');
  EXPECT_EQ(keys[2].character, 'z');
  EXPECT_TRUE(bios_keys_for_text("").empty());
}

}  // namespace
}  // namespace vemko::host
