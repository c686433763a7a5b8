// Keys pressed on the page reach the game with the PC keyboard's characters and scan codes, as
// the same keys do in the window; the page's and the browser's own keys never reach it.

#include "host/web/web_keymap.h"

#include <gtest/gtest.h>

#include <string>

namespace vemko::host {
namespace {

struct KeyCase {
  const char* dom_key;
  DomModifiers modifiers;
  std::uint8_t character;
  std::uint8_t scan_code;
};

TEST(WebKeymapTest, KeysGiveThePcKeyboardsCodes) {
  const DomModifiers none;
  const DomModifiers ctrl{false, true, false};
  const KeyCase cases[] = {
      {"ArrowUp", none, 0, 0x48},    {"ArrowDown", none, 0, 0x50}, {"ArrowLeft", none, 0, 0x4B},
      {"ArrowRight", none, 0, 0x4D}, {"Home", none, 0, 0x47},      {"End", none, 0, 0x4F},
      {"PageUp", none, 0, 0x49},     {"PageDown", none, 0, 0x51},  {"Insert", none, 0, 0x52},
      {"Delete", none, 0, 0x53},     {"F1", none, 0, 0x3B},        {"F5", none, 0, 0x3F},
      {"F10", none, 0, 0x44},        {"F11", none, 0, 0x85},       {"Enter", none, 13, 0x1C},
      {"Escape", none, 27, 0x01},    {"Backspace", none, 8, 0x0E}, {"Tab", none, 9, 0x0F},
      {"Enter", ctrl, 13, 0x1C},     {"a", none, 'a', 0x1E},       {"A", none, 'A', 0x1E},
      {"7", none, '7', 0x08},        {" ", none, ' ', 0x39},       {"?", none, '?', 0x35},
  };
  for (const KeyCase& c : cases) {
    const auto key = bios_key_for_dom_key(c.dom_key, c.modifiers);
    ASSERT_TRUE(key.has_value()) << c.dom_key;
    EXPECT_EQ(key->character, c.character) << c.dom_key;
    EXPECT_EQ(key->scan_code, c.scan_code) << c.dom_key;
  }
}

TEST(WebKeymapTest, ThePagesAndTheBrowsersKeysNeverReachTheGame) {
  const DomModifiers none;
  const DomModifiers alt{true, false, false};
  const DomModifiers ctrl{false, true, false};
  const DomModifiers meta{false, false, true};
  const struct {
    const char* dom_key;
    DomModifiers modifiers;
  } cases[] = {
      {"F12", none}, {"Shift", none}, {"Control", none},      {"CapsLock", none}, {"r", ctrl},
      {"c", meta},   {"Enter", alt},  {"Unidentified", none}, {"\xC3\xA9", none},  // é: no key on a
                                                                                   // PC keyboard
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(bios_key_for_dom_key(c.dom_key, c.modifiers).has_value()) << c.dom_key;
  }
  EXPECT_EQ(page_command_for("Enter", alt), PageCommand::kToggleFullscreen);
  EXPECT_EQ(page_command_for("Enter", none), PageCommand::kNone);
  EXPECT_EQ(page_command_for("a", alt), PageCommand::kNone);
}

}  // namespace
}  // namespace vemko::host
