#pragma once
// The game's text files end their lines with CR LF: its field reader ends a number only at a
// space, a comma or a carriage return, so lines ended by LF alone would run numbers together.

#include <string>
#include <string_view>

namespace vemko::tools {

// The lines joined, each followed by CR LF.
inline std::string crlf_lines(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out += '\r';
    out += c;
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace vemko::tools
