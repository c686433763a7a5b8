// The host's options over any command line, its arguments split at NUL bytes: a good one gives
// its options, a bad one a single line of reason.

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_game.h"
#include "host/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  const std::string_view text = fuzz::as_text(data, size);
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (at <= text.size() && !text.empty()) {
    std::size_t end = text.find('\0', at);
    if (end == std::string_view::npos) end = text.size();
    arguments.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  const host::ParsedCommandLine parsed = host::parse_command_line(arguments);
  if (!parsed.error.empty()) fuzz::require_one_clear_line(parsed.error);
  host::parse_time_of_day(std::string(text));
  return 0;
}
