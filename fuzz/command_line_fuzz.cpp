// The host's options over any command line, its arguments split at NUL bytes: a good one gives
// its options, a bad one a single line of reason. The whole input as a number too: what is taken
// is finite, and a plain or whole number reads as the same number in the general form.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_game.h"
#include "hardware/clock.h"
#include "host/options/command_line.h"
#include "host/text/numbers.h"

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
  if (const auto t = host::parse_time_of_day(std::string(text));
      t && !(*t >= 0 && *t < hw::kSecondsPerDay))
    std::abort();
  const auto number = host::parse_number(text);
  if (number && !std::isfinite(*number)) std::abort();
  if (const auto plain = host::parse_plain_number(text); plain && (!number || *plain != *number))
    std::abort();
  if (const auto whole = host::parse_whole_number(text); whole && (!number || *whole != *number))
    std::abort();
  return 0;
}
