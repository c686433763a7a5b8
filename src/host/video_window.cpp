#include "host/video_window.h"

#include <cstdio>
#include <iostream>

namespace vemko::host {

// The current directory, as F12 uses: names in it need no folder before them.
std::filesystem::path recording_folder() { return {}; }

std::optional<std::filesystem::path> free_recording_path(const std::filesystem::path& folder) {
  for (int number = 1; number <= 999; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "vemko-%03d.mp4", number);
    std::error_code ec;
    if (!std::filesystem::exists(folder / name, ec) && !ec) return folder / name;
  }
  return std::nullopt;
}

std::optional<std::string> VideoWindow::start(const std::filesystem::path& path, double now_s) {
  std::string error;
  thread_ = VideoThread::start(path, fps_, now_s, error);
  if (!thread_) return error;
  return std::nullopt;
}

std::optional<std::string> VideoWindow::toggle(double now_s) {
  if (thread_) {
    const std::filesystem::path path = thread_->path();
    auto error = stop();
    if (!error) std::cerr << "vemko: video saved as " << path.string() << "\n";
    return error;
  }
  const auto path = free_recording_path(recording_folder());
  if (!path) return "cannot record a video: vemko-001.mp4 to vemko-999.mp4 are all there";
  if (auto error = start(*path, now_s)) return error;
  std::cerr << "vemko: recording a video into " << path->string() << " (F11 stops)\n";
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
