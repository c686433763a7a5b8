#pragma once
// How long this process has been running, for start-up measurements (VEMKO_REPORT_FIRST_FRAME).
//
// The time counts from the kernel's start of the process, so it includes loading the program and
// its shared libraries, which a clock started by the program itself would miss. The kernel keeps
// that start in clock ticks (/proc/self/stat, field 22; 10 ms on Linux), rounded down, so the
// figure is up to one tick too high.

#include <optional>

namespace vemko::host {

// Milliseconds since the process started; nothing when /proc cannot say.
std::optional<double> ms_since_process_start();

}  // namespace vemko::host
