#include "host/run_stop.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace vemko::host {

namespace {

// Written by the handler, read by the main thread: a lock-free atomic is safe in both.
std::atomic<int> caught_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The self-pipe: the handler writes one byte to wake whoever watches the reading end.
int wake_pipe[2] = {-1, -1};
// An output's failure; only the main thread sets and reads it.
std::optional<Stop> output_stop;

extern "C" void note_end_signal(int number) {
  int none = 0;
  if (!caught_signal.compare_exchange_strong(none, number)) {
    // A second signal while the first is still being seen to: a run that cannot come to its
    // check point (a write that hangs) still ends, the way the signal ends any program.
    std::signal(number, SIG_DFL);
    std::raise(number);
    return;
  }
  const int saved_errno = errno;
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto ignored = write(wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

void catch_end_signals() {
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = note_end_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

void stop_run(Stop stop) {
  if (!output_stop) output_stop = std::move(stop);
}

std::optional<Stop> run_stop() {
  if (output_stop) return output_stop;
  if (const int number = caught_signal.load()) return Stop{128 + number, ""};
  return std::nullopt;
}

int end_signal_fd() { return wake_pipe[0]; }

}  // namespace vemko::host
