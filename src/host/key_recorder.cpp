#include "host/key_recorder.h"

#include <cmath>
#include <cstdio>

#include "host/key_names.h"

namespace vemko::host {

std::optional<std::string> script_line_for(hw::BiosKey key) {
  auto name = name_of_key(key);
  if (!name) return std::nullopt;
  if (*name == "#") return std::string("text \"#\"");
  if (*name == "\"") return std::string("text \"\\\"\"");
  return "key " + *name;
}

KeyRecorder::KeyRecorder(std::ostream& out) : out_(out) {
  out_ << "# Keys typed in the window; replay with: vemko --keys FILE\n" << std::flush;
  if (out_) whole_size_ = out_.tellp();
}

void KeyRecorder::record(hw::BiosKey key, double at_s) {
  auto line = script_line_for(key);
  if (!line || !out_) return;
  // Waits are counted in whole milliseconds from switch-on, so rounding never adds up over a game.
  const double at_ms = std::round(at_s * 1000.0);
  const double gap_ms = at_ms - last_ms_;
  if (gap_ms > 0) {
    char wait[48];
    std::snprintf(wait, sizeof wait, "wait %.3f\n", gap_ms / 1000.0);
    out_ << wait;
    last_ms_ = at_ms;
  }
  out_ << *line << '\n' << std::flush;
  if (out_) whole_size_ = out_.tellp();
}

}  // namespace vemko::host
