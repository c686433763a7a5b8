#pragma once
// The window's recordings: --video-out, from the first picture to the end of the run, and F11's,
// from one press to the next. Each goes through a VideoThread (host/video_thread.h), so the game
// never waits for the encoder; at its end a recording says on standard error how many frames the
// encoder dropped when it fell behind.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "hardware/machine.h"
#include "host/video_thread.h"

namespace vemko::host {

class VideoWindow {
 public:
  // Frames a second for every recording, 0: the display's own rate.
  explicit VideoWindow(int fps) : fps_(fps) {}

  // Starts recording into `path` at the clock's `now_s`. One line on why, when it cannot.
  std::optional<std::string> start(const std::filesystem::path& path, double now_s);
  // Ends the recording under way, if any. Nothing when it was all written; else one line.
  std::optional<std::string> stop();
  bool recording() const { return thread_ != nullptr; }
  // The file of the recording under way.
  const std::filesystem::path& path() const { return thread_->path(); }

  // The display at every frame moment up to `now_s`, while a recording is under way.
  void frames_until(const hw::Machine& machine, double now_s) {
    if (thread_) thread_->frames_until(machine, now_s);
  }
  // The mixer's output, while a recording is under way.
  void audio(std::span<const std::int16_t> stereo) {
    if (thread_) thread_->audio(stereo);
  }

 private:
  int fps_;
  std::unique_ptr<VideoThread> thread_;
};

}  // namespace vemko::host
