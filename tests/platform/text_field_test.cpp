#include "platform/text_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vemko::platform {
namespace {

// A file's text and what each read of it in turn gives (nothing: the read fails).
template <typename T>
struct FieldCase {
  const char* what;
  std::string content;
  std::vector<std::optional<T>> reads;
};

template <typename T, typename Read>
void expect_reads(const std::vector<FieldCase<T>>& cases, Read read) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextFieldReader reader(c.content);
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      SCOPED_TRACE("read " + std::to_string(i + 1));
      EXPECT_EQ((reader.*read)(), c.reads[i]);
    }
  }
}

TEST(TextFieldTest, NumberFields) {
  const std::vector<FieldCase<int>> cases = {
      {"fractions round halves to even", "3.5\r\n2.5\r\n-2.5\r\n", {4, 2, -2, std::nullopt}},
      {"more halves and near-halves", "0.5,1.5,0.51,-0.5,0.49", {0, 2, 1, 0, 0}},
      {"a blank between two numbers on a line", "1 2\r\n", {1, 2, std::nullopt}},
      {"an empty line is a field of 0", "1\r\n\r\n2\r\n", {1, 0, 2, std::nullopt}},
      {"a line of its own at the start", "\r\n9", {0, 9}},
      {"hexadecimal", "&H1F,&h0a,&H", {31, 10, 0}},
      {"out of range fails but is used up", "40000,7", {std::nullopt, 7}},
      {"the edges of 16 bits",
       "-32768,32767,-32769,32768",
       {-32768, 32767, std::nullopt, std::nullopt}},
      {"rounding decides the range", "32767.5,-32768.5,32766.5", {std::nullopt, -32768, 32766}},
      {"as far as the text forms a number", "12abc,5", {12, 5}},
      {"no number at all is 0", "abc\r\n-\r\n.\r\n", {0, 0, 0, std::nullopt}},
      {"exponents with E and D", "1.5E1,25D-1,1e,2E+2", {15, 2, 1, 200}},
      {"a huge exponent is out of range, a tiny one 0",
       "1E99999,1E-99999,0E99999",
       {std::nullopt, 0, 0}},
      {"leading zeros and a sign", "+007,-0012.50,00.0", {7, -12, 0}},
      {"a comma first gives 0", ",5", {0, 5}},
      {"spaces around the comma", "  7  ,  8", {7, 8}},
      {"another character stays for the next field", "7 x", {7, 0, std::nullopt}},
      {"a file ending without a carriage return", "5", {5, std::nullopt}},
      {"an empty file", "", {std::nullopt}},
      {"only spaces", "   ", {std::nullopt}},
      {"a line feed is not part of a number", "\n6\r\n", {6, std::nullopt}},
  };
  expect_reads(cases, &TextFieldReader::read_number);
}

TEST(TextFieldTest, TextFields) {
  const std::vector<FieldCase<std::string>> cases = {
      {"a quoted text keeps commas and line ends",
       "\"a, b\r\nc\",next\r\n",
       {"a, b\r\nc", "next", std::nullopt}},
      {"trailing blanks of an unquoted item go", "Hello  world   \r\nx", {"Hello  world", "x"}},
      {"leading blanks are skipped", "   lead,x", {"lead", "x"}},
      {"line feeds are dropped from an unquoted item", "one\ntwo\r\n", {"onetwo", std::nullopt}},
      {"a carriage return first gives an empty text", "\r\nX", {"", "X"}},
      {"a comma first gives an empty text", ",x", {"", "x"}},
      {"the end of the file ends a text", "last", {"last", std::nullopt}},
      {"an empty file", "", {std::nullopt}},
      {"spaces after the closing quote", "\"q\"   ,z", {"q", "z"}},
      {"a character after the closing quote stays", "\"q\"tail\r\n", {"q", "tail"}},
      {"a quote that never closes runs to the end", "\"open, still", {"open, still"}},
      {"blanks inside quotes stay", "\"  padded  \"\r\n", {"  padded  ", std::nullopt}},
      {"a quote inside an unquoted item is kept", "say \"hi\",x", {"say \"hi\"", "x"}},
  };
  expect_reads(cases, &TextFieldReader::read_text);
}

TEST(TextFieldTest, NumbersAndTextsFollowEachOtherAsAMenuFileHasThem) {
  TextFieldReader reader("2\r\n  10 , 3.5\r\n\"New game\"\r\nQuit  \r\n");
  EXPECT_EQ(reader.read_number(), 2);
  EXPECT_EQ(reader.read_number(), 10);
  EXPECT_EQ(reader.read_number(), 4);
  EXPECT_EQ(reader.read_text(), "New game");
  EXPECT_EQ(reader.read_text(), "Quit");
  EXPECT_EQ(reader.read_text(), std::nullopt);
  EXPECT_EQ(reader.read_number(), std::nullopt);
}

TEST(TextFieldTest, AQuotedTextReadAsANumberIsNoNumber) {
  // The number field runs to the blank, quote marks and all.
  TextFieldReader reader("\"12\" 5");
  EXPECT_EQ(reader.read_number(), 0);
  EXPECT_EQ(reader.read_number(), 5);
}

}  // namespace
}  // namespace vemko::platform
