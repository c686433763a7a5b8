#include "host/headless/key_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/input/key_names.h"

namespace vemko::host {

std::optional<std::string> script_line_for(hw::BiosKey key) {
  auto name = name_of_key(key);
  if (!name) return std::nullopt;
  if (*name == "#") return std::string("text \"#\"");
  if (*name == "\"") return std::string("text \"\\\"\"");
  return "key " + *name;
}

bool ends_a_recorded_key(std::string_view line) { return !line.starts_with("wait "); }

KeyRecorder::KeyRecorder(std::ostream& out) : out_(out) {
  out_ << "# Keys typed in the window; replay with: vemko --keys FILE\n" << std::flush;
  if (out_) whole_size_ = out_.tellp();
}

void KeyRecorder::write_wait_until(double at_s) {
  // Waits are counted in whole milliseconds from switch-on, so rounding never adds up over a game.
  const double at_ms = std::round(at_s * 1000.0);
  // A script's wait is at most an hour a line: a longer pause is several.
  constexpr double kLongestWaitMs = 3600.0 * 1000.0;
  for (double gap_ms = at_ms - last_ms_; gap_ms > 0; gap_ms -= kLongestWaitMs) {
    char wait[48];
    std::snprintf(wait, sizeof wait, "wait %.3f\n", std::min(gap_ms, kLongestWaitMs) / 1000.0);
    out_ << wait;
  }
  last_ms_ = std::max(last_ms_, at_ms);
}

void KeyRecorder::record(hw::BiosKey key, double at_s) {
  auto line = script_line_for(key);
  if (!line || !out_) return;
  write_wait_until(at_s);
  out_ << *line << '\n' << std::flush;
  if (out_) whole_size_ = out_.tellp();
}

void KeyRecorder::record_end(double at_s) {
  if (!out_) return;
  write_wait_until(at_s);
  out_ << "end\n" << std::flush;
  if (out_) whole_size_ = out_.tellp();
}

}  // namespace vemko::host
