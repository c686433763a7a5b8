#pragma once
// The browser build's C++ library (libc++ 14) has std::from_chars for integers only. The browser
// build puts this header before every source (-include), so that the key script's and the
// command line's number parsing builds unchanged: a from_chars for double on strtod, which keeps
// from_chars's rules (no leading blanks, no '+', no exponent or hex in the fixed format).

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  const from_chars_result refused{first, errc::invalid_argument};
  if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
    return refused;
  std::string text(first, last);
  if (text.find_first_of("xX") != std::string::npos) text.resize(text.find_first_of("xX"));
  if (format == chars_format::fixed && text.find_first_of("eE") != std::string::npos)
    text.resize(text.find_first_of("eE"));
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return refused;
  const from_chars_result result{first + (end - text.c_str()), errc{}};
  if (errno == ERANGE) return {result.ptr, errc::result_out_of_range};
  value = parsed;
  return result;
}

}  // namespace std
