/*
 * Runs a thread that sleeps until the signal descriptor or an eventfd turns readable: the first
 * pushes an SDL user event, the second just ends the thread.
 */
#include "host/window/parts/sdl_signal_wake.h"

#include <SDL2/SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "host/run_stop.h"

namespace vemko::host {

SdlSignalWake::SdlSignalWake() {
  const int signal_fd = end_signal_fd();
  if (signal_fd < 0) return;
  quit_fd_ = eventfd(0, EFD_CLOEXEC);
  if (quit_fd_ < 0) return;
  watcher_ = std::thread([signal_fd, quit_fd = quit_fd_] {
    pollfd watched[2] = {{signal_fd, POLLIN, 0}, {quit_fd, POLLIN, 0}};
    while (poll(watched, 2, -1) < 0 && errno == EINTR) {
    }
    // The descriptor is polled but not read here, so its data stays for other readers.
    if ((watched[0].revents & POLLIN) != 0) {
      SDL_Event wake{};
      wake.type = SDL_USEREVENT;
      SDL_PushEvent(&wake);
    }
  });
}

SdlSignalWake::~SdlSignalWake() {
  if (watcher_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = write(quit_fd_, &one, sizeof one);
    watcher_.join();
  }
  // Closed only after the join, since the thread polls this descriptor until it ends.
  if (quit_fd_ >= 0) close(quit_fd_);
}

}  // namespace vemko::host
