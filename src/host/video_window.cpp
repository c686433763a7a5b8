#include "host/video_window.h"

#include <iostream>

namespace vemko::host {

std::optional<std::string> VideoWindow::start(const std::filesystem::path& path, double now_s) {
  std::string error;
  thread_ = VideoThread::start(path, fps_, now_s, error);
  if (!thread_) return error;
  return std::nullopt;
}

std::optional<std::string> VideoWindow::stop() {
  if (!thread_) return std::nullopt;
  auto error = thread_->finish();
  if (thread_->dropped() > 0) {
    std::cerr << "vemko: the encoder fell behind: " << thread_->dropped() << " frames of "
              << thread_->path().string() << " were dropped\n";
  }
  thread_.reset();
  return error;
}

}  // namespace vemko::host
