/*
 * Opens and finishes a recording outside the mutex, which guards just the move of thread_, so
 * audio() finds a started VideoThread or null.
 */
#include "host/window/parts/video_window.h"

#include <iostream>

namespace vemko::host {

std::optional<std::string> VideoWindow::start(const std::filesystem::path& path, double now_s) {
  std::string error;
  auto started = VideoThread::start(path, fps_, now_s, error);
  if (!started) return error;
  std::lock_guard lock(mutex_);
  // A VideoThread still held here would be destroyed without finish(), so stop() comes first.
  thread_ = std::move(started);
  return std::nullopt;
}

std::optional<std::string> VideoWindow::stop() {
  std::unique_ptr<VideoThread> ending;
  {
    std::lock_guard lock(mutex_);
    ending = std::move(thread_);
  }
  if (!ending) return std::nullopt;
  auto error = ending->finish();
  // Dropped frames are only reported; the returned error comes from finish() alone.
  if (ending->dropped() > 0) {
    std::cerr << "vemko: the encoder fell behind: " << ending->dropped() << " frames of "
              << ending->path().string() << " were dropped\n";
  }
  return error;
}

}  // namespace vemko::host
