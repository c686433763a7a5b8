#pragma once
// Writes the keys the player types as a key script, so that a game played in the window replays
// headless with --keys: before each key a `wait` with the seconds since the previous key (since
// switch-on for the first), then the key; a window closed ends the script with the wait to that
// moment and `end`, so that the replay ends there too, as the game did. Each line goes out as it
// is written, so the script survives a run that is killed.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "hardware/bios_keyboard.h"

namespace vemko::host {

// The script line that types `key`: "key NAME", or `text "..."` for the characters that a key
// name cannot stand for ('#' starts a comment, '"'); nothing for a key that a script cannot type.
std::optional<std::string> script_line_for(hw::BiosKey key);

// Whether a line the recorder wrote (without its end) ends a key's lines: every line but a wait,
// which always comes before its key (or the end).
bool ends_a_recorded_key(std::string_view line);

class KeyRecorder {
 public:
  // Writes to `out`, which must outlive the recorder; times are clock seconds since switch-on.
  explicit KeyRecorder(std::ostream& out);

  // A key typed at clock time `at_s` (never earlier than the previous key's).
  void record(hw::BiosKey key, double at_s);
  // The window closed at clock time `at_s`: the run's end.
  void record_end(double at_s);
  // Whether everything so far was written; once a write fails, nothing more is.
  bool ok() const { return static_cast<bool>(out_); }
  // Where the last key that was written whole ends: a file that failed is cut back to it.
  std::streamoff whole_size() const { return whole_size_; }

 private:
  // The wait from the previous key to `at_s`, in lines a key script takes.
  void write_wait_until(double at_s);

  std::ostream& out_;
  std::streamoff whole_size_ = 0;
  double last_ms_ = 0.0;  // the previous key's time, whole milliseconds
};

}  // namespace vemko::host
