#pragma once
// Wakes the window's check point when an end signal comes (host/run_stop.h): SDL's event wait
// sleeps on its own, so a thread watches the signals' self-pipe and pushes an event into SDL's
// queue, which SDL allows from any thread. The check point then sees the signal and ends the run.

#include <thread>

namespace vemko::host {

class SdlSignalWake {
 public:
  // Starts watching; nothing to watch before the signals are caught.
  SdlSignalWake();
  // Stops watching, before SDL goes.
  ~SdlSignalWake();
  SdlSignalWake(const SdlSignalWake&) = delete;
  SdlSignalWake& operator=(const SdlSignalWake&) = delete;

 private:
  int quit_fd_ = -1;  // an eventfd that tells the thread to end
  std::thread watcher_;
};

}  // namespace vemko::host
