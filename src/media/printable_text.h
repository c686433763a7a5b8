#pragma once
// Text from outside (a file name in a CUE sheet, an argument, a line of a key script) as it goes
// into a message of one line: each control character (0x00..0x1F, 0x7F) is written as \n, \r, \t
// or \xHH, so that nothing the text holds can break the line or reach the terminal as a control
// sequence. Every other byte stays as it is.

#include <string>
#include <string_view>

namespace vemko::media {

// The text with its control characters written out.
std::string printable_text(std::string_view text);

}  // namespace vemko::media
