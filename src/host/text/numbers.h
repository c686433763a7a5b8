#pragma once
// Numbers as a person writes them on the command line and in a key script, read the same way in
// the window, headless and in the browser, whatever the user's locale: no blanks around them, no
// '+', and only finite values. NaN, the infinities and values beyond a double's range (a value
// that would read as infinite, or as zero when a digit is not) are refused, so that no time or
// size the program is given can be one that never comes.

#include <optional>
#include <string_view>

namespace vemko::host {

// A decimal number: an optional '-', digits with an optional point and fraction, and an optional
// exponent ("12", "-0.5", ".25", "30.", "1e3", "2.5E-2").
std::optional<double> parse_number(std::string_view text);

// Digits with an optional point and fraction, and nothing else: no sign, no exponent ("30",
// "1.5", ".25", "30.").
std::optional<double> parse_plain_number(std::string_view text);

// A whole number that fits an int: an optional '-' and digits.
std::optional<int> parse_whole_number(std::string_view text);

}  // namespace vemko::host
