#pragma once
// Text of `name = value` lines, as the settings file and the window's remembered state hold it:
//   1. A line is cut at its first '='. Blanks (spaces and tabs) around the name and around the
//      value are dropped; those within the value stay, so a value may be a path with blanks.
//   2. An empty or blank line, and one whose first character after any blanks is '#', is a
//      comment. A '#' further on belongs to the value: a path may hold one.
//   3. A line may end in CR LF, as a file written on another system does.
//   4. Any other line without a '=', or with nothing before it, is bad.

#include <string>
#include <string_view>
#include <vector>

namespace vemko::host {

struct NameValueLine {
  int line_number = 0;  // from 1
  std::string name;
  std::string value;
};

struct NameValueText {
  std::vector<NameValueLine> lines;  // the good lines before the first bad one
  int bad_line_number = 0;           // the first bad line; 0 when there is none
  std::string reason;                // why it is bad
};

// Reads the lines of `text` up to the first bad one.
NameValueText parse_name_value_text(std::string_view text);

}  // namespace vemko::host
