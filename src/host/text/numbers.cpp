#include "host/text/numbers.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vemko::host {

namespace {

struct NumberForm {
  bool sign;      // a leading '-'
  bool exponent;  // 'e' or 'E', an optional sign and digits
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether the text is a number of the form; any_digit_not_zero tells whether its digits before
// the exponent hold one that is not 0.
bool is_written_as(std::string_view text, NumberForm form, bool& any_digit_not_zero) {
  std::size_t at = 0;
  if (form.sign && at < text.size() && text[at] == '-') ++at;
  std::size_t digits = 0;
  bool point = false;
  any_digit_not_zero = false;
  for (; at < text.size(); ++at) {
    if (is_digit(text[at])) {
      ++digits;
      any_digit_not_zero = any_digit_not_zero || text[at] != '0';
    } else if (text[at] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (at == text.size()) return true;
  if (!form.exponent || (text[at] != 'e' && text[at] != 'E')) return false;
  ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t exponent_start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  return at > exponent_start && at == text.size();
}

std::optional<double> parse_as(std::string_view text, NumberForm form) {
  bool any_digit_not_zero = false;
  if (!is_written_as(text, form, any_digit_not_zero)) return std::nullopt;
  // strtod takes its decimal point from the C library's locale; the C locale's is '.', whatever
  // the user has chosen. Once the text is known to be a plain decimal number, the conversion
  // itself (rounded correctly, on both C libraries the program is built with) is strtod's.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const std::string terminated(text);
  char* end = nullptr;
  const double value = strtod_l(terminated.c_str(), &end, c_locale);
  if (end != terminated.c_str() + terminated.size()) return std::nullopt;
  // Beyond a double's range the value reads as infinite, or as zero though a digit is not.
  if (!std::isfinite(value) || (value == 0 && any_digit_not_zero)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
  return parse_as(text, {.sign = true, .exponent = true});
}

std::optional<double> parse_plain_number(std::string_view text) {
  return parse_as(text, {.sign = false, .exponent = false});
}

std::optional<int> parse_whole_number(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace vemko::host
