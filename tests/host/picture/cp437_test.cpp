/*
 * Checks the mapping from code page 437 bytes to Unicode, first as single code points and then as
 * UTF-8 strings. A table samples the mapping, a sweep over the byte values looks for duplicates,
 * and the string cases cover the encoded lengths.
 */
#include "host/picture/cp437.h"

#include <gtest/gtest.h>

namespace vemko::host {
namespace {

TEST(Cp437Test, BytesMapToTheFontsCharacters) {
  struct Case {
    std::uint8_t byte;
    char32_t code_point;
  };
  const Case cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x0D, U'\u266A'}, {0x10, U'\u25BA'},
      {0x1A, U'\u2192'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},
      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'},
      {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xBB, U'\u2557'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'},
      {0xFF, U'\u00A0'},
  };
  // The byte is printed as an int, since a stream would show it as a character.
  for (const Case c : cases) EXPECT_EQ(cp437_code_point(c.byte), c.code_point) << int{c.byte};
}

TEST(Cp437Test, EveryByteHasItsOwnCharacterExceptTheBlank) {
  // 0 and 32 both show as a blank; all other bytes are distinct characters.
  std::vector<char32_t> seen;
  // Starts at 1 because byte 0 gives the same blank as byte 32 and would count as a duplicate.
  for (int b = 1; b < 256; ++b) seen.push_back(cp437_code_point(static_cast<std::uint8_t>(b)));
  // Sorting brings equal code points side by side, which is all adjacent_find can detect.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST(Cp437Test, EncodesAsUtf8OfOneToThreeBytes) {
  EXPECT_EQ(cp437_to_utf8("Az"), "Az");
  EXPECT_EQ(cp437_to_utf8("\x82"), "\xC3\xA9");                                      // é
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");  // ╔═╗
  // The explicit length keeps the leading zero byte, where a plain literal would end at once.
  EXPECT_EQ(cp437_to_utf8(std::string_view("\0\x01", 2)), " \xE2\x98\xBA");
  EXPECT_EQ(cp437_to_utf8(""), "");
}

}  // namespace
}  // namespace vemko::host
