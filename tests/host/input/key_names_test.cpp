/*
 * Checks the link between a key's name and its pair of character and scan code, in both
 * directions. key_from_name() turns a name into a key, and name_of_key() gives the name back. For
 * a name that is not known the first gives nothing, and unknown_key_text() makes the message, with
 * either a near name or the list of names.
 */
#include "host/input/key_names.h"

#include <gtest/gtest.h>

namespace vemko::host {
namespace {

TEST(KeyNamesTest, NamesGiveThePcsCharactersAndScanCodes) {
  struct Case {
    const char* name;
    std::uint8_t character, scan_code;
  };
  const Case cases[] = {
      {"Enter", 13, 0x1C}, {"Esc", 27, 0x01},      {"Up", 0, 0x48},     {"Down", 0, 0x50},
      {"Left", 0, 0x4B},   {"Right", 0, 0x4D},     {"Home", 0, 0x47},   {"End", 0, 0x4F},
      {"PgUp", 0, 0x49},   {"PgDn", 0, 0x51},      {"Ins", 0, 0x52},    {"Del", 0, 0x53},
      {"Tab", 9, 0x0F},    {"Backspace", 8, 0x0E}, {"Space", 32, 0x39}, {"F1", 0, 0x3B},
      {"F10", 0, 0x44},    {"F11", 0, 0x85},       {"F12", 0, 0x86},    {"a", 'a', 0x1E},
      {"H", 'H', 0x23},    {"7", '7', 0x08},       {"?", '?', 0x35},    {"\\", '\\', 0x2B},
  };
  for (const Case& c : cases) {
    const auto key = key_from_name(c.name);
    // Stops the test here, because the optional is dereferenced on the next lines.
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->character, c.character) << c.name;
    EXPECT_EQ(key->scan_code, c.scan_code) << c.name;
    // The way back gives one fixed spelling, so the names in this table must be written exactly
    // so: "Enter", not "enter".
    EXPECT_EQ(name_of_key(*key), std::string(c.name)) << c.name;
  }
}

// The names of more than one letter in any case; a character is itself ("a" is not "A").
TEST(KeyNamesTest, NamesAreTakenInAnyCase) {
  // "a" and "A" share scan code 0x1E and differ only in the character, 97 against 65, so folding
  // the case of single characters would lose the difference.
  const struct {
    const char* name;
    std::uint8_t character;
    std::uint8_t scan_code;
  } cases[] = {{"enter", 13, 0x1C}, {"ENTER", 13, 0x1C},    {"eSc", 27, 0x01}, {"pgdn", 0, 0x51},
               {"f12", 0, 0x86},    {"BACKSPACE", 8, 0x0E}, {"a", 'a', 0x1E},  {"A", 'A', 0x1E}};
  for (const auto& c : cases) {
    const auto key = key_from_name(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(key->character, c.character) << c.name;
    EXPECT_EQ(key->scan_code, c.scan_code) << c.name;
  }
}

// A mistyped name gets the name it was most likely meant to be; one near none gets the list.
TEST(KeyNamesTest, AnUnknownNameGetsTheNearestKnownOne) {
  // The text for F13 is left open after "F1", so that F1, F10, F11 and F12 would all do as the
  // suggestion.
  const struct {
    const char* typed;
    const char* says;
  } cases[] = {
      {"Entr", "(did you mean Enter?)"},
      {"ENTRE", "(did you mean Enter?)"},
      {"Escape", "(did you mean Esc?)"},
      {"Delete", "(did you mean Del?)"},
      {"PageUp", "(did you mean PgUp?)"},
      {"Backspce", "(did you mean Backspace?)"},
      {"F13", "(did you mean F1"},
      {"Spcae", "(did you mean Space?)"},
      {"Rigth", "(did you mean Right?)"},
      {"Jump", "(the names: Enter Esc Up"},
      {"xyzzy", "or one printable character)"},
  };
  for (const auto& c : cases) {
    const std::string text = unknown_key_text(c.typed);
    EXPECT_EQ(text.rfind(std::string("unknown key name \"") + c.typed + "\" ", 0), 0u) << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.typed << ": " << text;
  }
}

TEST(KeyNamesTest, UnknownNamesAreRefused) {
  // A lone blank is not a name for the space key, which is written Space.
  for (const char* name : {"", "entr", "F13", "ab", " ", "Shift"})
    EXPECT_FALSE(key_from_name(name)) << name;
  EXPECT_FALSE(key_from_character('\n'));
  // Character 0 says nothing by itself, so a key whose scan code has no name gets none.
  EXPECT_FALSE(name_of_key({0, 0x77}));
}

}  // namespace
}  // namespace vemko::host
