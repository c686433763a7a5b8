#pragma once
// What ends a run at its next check point besides the host's own reasons, the same for the window
// and a headless run:
//  - SIGINT, SIGTERM or SIGHUP: the run ends as a closed window ends it, every output complete,
//    with the conventional status 128 + the signal's number. The handler only notes the signal
//    (and wakes a host that sleeps, through end_signal_fd()); a second signal ends the program
//    at once, as it would any program;
//  - an output that could not be written (a full disk): the run ends with status 1 and the
//    output's one line.
// An output's failure is said before a signal's end: it is the one that loses something.

#include <optional>

#include "host/host.h"

namespace vemko::host {

// Status of a run ended because an output could not be written.
inline constexpr int kOutputFailedStatus = 1;

// Installs the handlers of SIGINT, SIGTERM and SIGHUP. Once a program, before its run.
void catch_end_signals();

// An output failed: the run ends at its next check point with `stop`.
void stop_run(Stop stop);

// Why the run must end, if it must: a caught signal or a failed output.
std::optional<Stop> run_stop();

// A file descriptor that becomes readable when a signal has been caught (-1 before
// catch_end_signals): a host sleeping elsewhere than in a check point's own wait watches it.
int end_signal_fd();

}  // namespace vemko::host
