#include "platform/text_field.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace vemko::platform {

namespace {

constexpr char kSpace = ' ';
constexpr char kComma = ',';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kQuote = '"';

constexpr std::int32_t kSmallest = std::numeric_limits<std::int16_t>::min();
constexpr std::int32_t kLargest = std::numeric_limits<std::int16_t>::max();
// Far enough past the 16-bit range that an exponent or a run of digits beyond it cannot matter.
constexpr std::int32_t kFarOutside = 1'000'000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "&H" and the hexadecimal digits after it, as far as there are any; nothing past 16 bits.
std::optional<std::int32_t> hex_value(std::string_view digits) {
  std::int32_t value = 0;
  for (const char c : digits) {
    const int digit = hex_digit_value(c);
    if (digit < 0) break;
    value = value * 16 + digit;
    if (value > kLargest) return std::nullopt;
  }
  return value;
}

// A decimal number the way BASIC reads one: a sign, digits, a fraction, an exponent (E or D),
// read as far as the text forms a number; no number at all is 0. The fraction rounds to nearest,
// halves to even. Worked on the digits themselves, so no binary fraction blurs a half.
std::optional<std::int32_t> decimal_value(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  std::string digits;      // the significant digits, the decimal point left out
  std::int32_t point = 0;  // how many of `digits` stand before the decimal point
  bool any_digit = false;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    any_digit = true;
    if (digits.empty() && text[i] == '0') continue;  // leading zeros
    digits.push_back(text[i]);
    ++point;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_digit(text[i]); ++i) {
      any_digit = true;
      if (digits.empty() && text[i] == '0') {
        --point;  // 0.05: the first significant digit stands further right
        continue;
      }
      digits.push_back(text[i]);
    }
  }
  if (!any_digit || digits.empty()) return 0;

  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent_negative = text[j++] == '-';
    std::int32_t exponent = 0;
    for (; j < text.size() && is_digit(text[j]); ++j) {
      exponent = std::min(exponent * 10 + (text[j] - '0'), kFarOutside);
    }
    point += exponent_negative ? -exponent : exponent;
  }

  // |value| = 0.digits x 10^point.
  if (point > 5) return std::nullopt;  // at least 100000
  std::int32_t whole = 0;
  for (std::int32_t k = 0; k < point; ++k) {
    whole = whole * 10 + (k < static_cast<std::int32_t>(digits.size()) ? digits[k] - '0' : 0);
  }
  // The fraction's digits start at `point`; a point left of the digits means leading zeros.
  const std::int32_t first_fraction_digit = std::max(point, std::int32_t{0});
  const std::int32_t zeros_before = std::max(-point, std::int32_t{0});
  int half_compare = -1;  // the fraction against one half: -1 below, 0 exactly, 1 above
  if (zeros_before == 0 && first_fraction_digit < static_cast<std::int32_t>(digits.size())) {
    const char first = digits[first_fraction_digit];
    const bool more = std::any_of(digits.begin() + first_fraction_digit + 1, digits.end(),
                                  [](char c) { return c != '0'; });
    if (first > '5' || (first == '5' && more)) {
      half_compare = 1;
    } else if (first == '5') {
      half_compare = 0;
    }
  }
  if (half_compare > 0 || (half_compare == 0 && whole % 2 == 1)) ++whole;
  return negative ? -whole : whole;
}

// The value of a number field; nothing when it lies outside the signed 16-bit range.
std::optional<std::int16_t> number_value(std::string_view field) {
  std::optional<std::int32_t> value;
  if (field.size() >= 2 && field[0] == '&' && (field[1] == 'H' || field[1] == 'h')) {
    value = hex_value(field.substr(2));
  } else {
    value = decimal_value(field);
  }
  if (!value || *value < kSmallest || *value > kLargest) return std::nullopt;
  return static_cast<std::int16_t>(*value);
}

}  // namespace

bool TextFieldReader::at_end() const { return position_ >= content_.size(); }

bool TextFieldReader::skip_spaces() {
  while (!at_end() && content_[position_] == kSpace) ++position_;
  return !at_end();
}

void TextFieldReader::finish_field() {
  skip_spaces();
  if (at_end()) return;
  if (content_[position_] == kComma) {
    ++position_;
  } else if (content_[position_] == kCarriageReturn) {
    ++position_;
    if (!at_end() && content_[position_] == kLineFeed) ++position_;
  }
}

std::optional<std::int16_t> TextFieldReader::read_number() {
  if (!skip_spaces()) return std::nullopt;
  std::string field;
  for (; !at_end(); ++position_) {
    const char c = content_[position_];
    if (c == kSpace || c == kComma || c == kCarriageReturn) break;
    // A line feed is never part of a number: the line ends are the carriage returns.
    if (c != kLineFeed) field.push_back(c);
  }
  finish_field();
  return number_value(field);
}

std::optional<std::string> TextFieldReader::read_text() {
  if (!skip_spaces()) return std::nullopt;
  std::string text;
  if (content_[position_] == kQuote) {
    const std::size_t start = position_ + 1;
    const std::size_t close = content_.find(kQuote, start);
    const std::size_t end = close == std::string::npos ? content_.size() : close;
    text = content_.substr(start, end - start);
    position_ = close == std::string::npos ? end : close + 1;
  } else {
    for (; !at_end(); ++position_) {
      const char c = content_[position_];
      if (c == kComma || c == kCarriageReturn) break;
      if (c != kLineFeed) text.push_back(c);
    }
    text.erase(text.find_last_not_of(kSpace) + 1);
  }
  finish_field();
  return text;
}

}  // namespace vemko::platform
