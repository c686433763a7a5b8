#include "host/text/name_value_text.h"

namespace vemko::host {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last + 1 - first);
}

}  // namespace

NameValueText parse_name_value_text(std::string_view text) {
  NameValueText parsed;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || trimmed(line.substr(0, equals)).empty()) {
      parsed.bad_line_number = line_number;
      parsed.reason =
          equals == std::string_view::npos ? "not a name = value line" : "no name before the =";
      return parsed;
    }
    parsed.lines.push_back({line_number, std::string(trimmed(line.substr(0, equals))),
                            std::string(trimmed(line.substr(equals + 1)))});
  }
  return parsed;
}

}  // namespace vemko::host
