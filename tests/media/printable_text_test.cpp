/*
 * Runs a table of strings through printable_text and checks that control bytes come out as visible
 * escapes while other bytes, the backslash included, pass unchanged.
 */
#include "media/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vemko::media {
namespace {

TEST(PrintableTextTest, ControlCharactersAreWrittenOutAndAllElseStays) {
  struct Case {
    std::string text;
    std::string printed;
  };
  // The NUL case passes its length, 7, because a bare literal would end at the NUL.
  const Case cases[] = {
      {"plain name.bin", "plain name.bin"},
      {"two\nlines\r", "two\\nlines\\r"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x1b[2J\x7f", "\\x1B[2J\\x7F"},
      {"\x1f ", "\\x1F "},
      // Code page 437 and UTF-8 bytes above 0x7F are text, not control.
      {"caf\xc3\xa9 \x80\xff", "caf\xc3\xa9 \x80\xff"},
      {"back\\slash", "back\\slash"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(printable_text(c.text), c.printed) << c.printed;
}

}  // namespace
}  // namespace vemko::media
