/*
 * Tables of texts and expected results pin down which spellings three number parsers accept and
 * which they refuse. The two parsers that give a double go through one shared loop, which takes
 * the parser as a function pointer; the one that gives an int has its own table and loop. A
 * refusal is an empty optional, so it can't be mistaken for a zero that was read.
 */
#include "host/text/numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vemko::host {
namespace {

// The digits 1.7976931348623157e308 read as exactly this value; with a last digit of 9 they would
// round past it to infinity, and that row expects a refusal.
constexpr double kLargest = std::numeric_limits<double>::max();

// A text, and the number it is, or nothing when it is refused.
struct NumberCase {
  // A std::string keeps its length, so a row can hold a NUL byte: the two-character "1\0" reaches
  // the parser whole instead of ending after the 1.
  std::string text;
  std::optional<double> value;
};

void expect_read(std::optional<double> (*parse)(std::string_view),
                 const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases) {
    const auto value = parse(c.text);
    // Both sides must agree on being empty before either is dereferenced below. A mismatch returns
    // from this function, so the later rows of that table go unchecked.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << '"' << c.text << '"';
    // Exactly: the nearest double to what is written, as a C++ literal of the same digits is.
    if (value) {
      EXPECT_EQ(*value, *c.value) << '"' << c.text << '"';
    }
  }
}

// Range is judged by the value, not by the size of the exponent: 1e-400 is refused because it
// would turn into zero, while 0e999999 really is zero. A point needs a digit on at least one side,
// and an exponent needs a digit of its own.
TEST(NumbersTest, ANumberIsDecimalWithAnOptionalMinusAndExponent) {
  expect_read(parse_number,
              {
                  {"0", 0},
                  {"12", 12},
                  {"007", 7},
                  {"-0.5", -0.5},
                  {".25", 0.25},
                  {"30.", 30},
                  {"1e3", 1000},
                  {"2.5E-2", 0.025},
                  {"1e+2", 100},
                  {"-1e3", -1000},
                  {"0.1000000000000000000000000000001", 0.1},
                  {"86399.999", 86399.999},
                  // Zero is zero, however large its exponent.
                  {"0e999999", 0},
                  {"0.000e-999", 0},
                  // At the edges of a double's range: the largest, and one far below the
                  // smallest normal that is still not zero.
                  {"1.7976931348623157e308", kLargest},
                  {"4e-320", 4e-320},
                  // Not finite, or not within a double: the number written is not the one read.
                  {"nan", std::nullopt},
                  {"NaN", std::nullopt},
                  {"nan(1)", std::nullopt},
                  {"inf", std::nullopt},
                  {"-inf", std::nullopt},
                  {"Infinity", std::nullopt},
                  {"1e400", std::nullopt},
                  {"-1e400", std::nullopt},
                  {"1.7976931348623159e308", std::nullopt},
                  {"1e-400", std::nullopt},
                  // Nothing around it, and no other way of writing it.
                  {"", std::nullopt},
                  {" 1", std::nullopt},
                  {"1 ", std::nullopt},
                  {"\t1", std::nullopt},
                  {"1\n", std::nullopt},
                  {"+1", std::nullopt},
                  {"--1", std::nullopt},
                  {"-", std::nullopt},
                  {".", std::nullopt},
                  {"-.", std::nullopt},
                  {"e3", std::nullopt},
                  {"1e", std::nullopt},
                  {"1e+", std::nullopt},
                  {"1e3.5", std::nullopt},
                  {"1.2.3", std::nullopt},
                  {"1,5", std::nullopt},
                  {"0x10", std::nullopt},
                  {std::string("1\0", 2), std::nullopt},
              });
}

// A minus is refused even on zero. Twenty nines give 1e20 because doubles there lie 16384 apart,
// and a 1 with 400 zeros shows that a text can leave the range without an exponent.
TEST(NumbersTest, APlainNumberIsDigitsWithAnOptionalFraction) {
  expect_read(parse_plain_number, {
                                      {"0", 0},
                                      {"3600", 3600},
                                      {"1.5", 1.5},
                                      {".25", 0.25},
                                      {"30.", 30},
                                      {"007.50", 7.5},
                                      {"99999999999999999999", 1e20},
                                      {"-1", std::nullopt},
                                      {"-0", std::nullopt},
                                      {"+1", std::nullopt},
                                      {"1e3", std::nullopt},
                                      {"1E3", std::nullopt},
                                      {"", std::nullopt},
                                      {".", std::nullopt},
                                      {"1.2.3", std::nullopt},
                                      {" 1", std::nullopt},
                                      {"nan", std::nullopt},
                                      {"inf", std::nullopt},
                                      {"1" + std::string(400, '0'), std::nullopt},
                                  });
}

TEST(NumbersTest, AWholeNumberFitsAnInt) {
  // NumberCase holds a double, so the int results need a row type of their own.
  struct Case {
    std::string text;
    std::optional<int> value;
  };
  // The limits are written out for a 32-bit int: one step past either end is refused, not clamped
  // or wrapped. Spelling counts too, so 1.0 and 1e3 are refused though their values are whole.
  const Case cases[] = {
      {"0", 0},
      {"64", 64},
      {"-5", -5},
      {"007", 7},
      {"2147483647", std::numeric_limits<int>::max()},
      {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"nan", std::nullopt},
  };
  // Comparing the optionals whole covers refusals as well, with nothing to dereference, and a
  // failed row lets the rest run.
  for (const Case& c : cases)
    EXPECT_EQ(parse_whole_number(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace vemko::host
