#pragma once
// The window's recordings: --video-out, from the first picture to the end of the run, and F11's,
// from one press to the next. Each goes through a VideoThread (host/outputs/video/video_thread.h),
// so the game never waits for the encoder; at its end a recording says on standard error how many
// frames the encoder dropped when it fell behind.
//
// The game thread starts and stops recordings and hands over the pictures; the sound comes from
// whichever thread renders the machine's sound at the time, the sound render thread too, and
// keeps coming while the game thread opens an encoder or waits for one to finish: a recording
// is taken in only once its encoder is open, and taken out before its encoder is finished, under
// a lock of the window's own that the sound holds only to queue a block.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "host/outputs/video/video_thread.h"
#include "host/picture/frame_render.h"

namespace vemko::host {

class VideoWindow {
 public:
  // Frames a second for every recording, 0: the display's own rate.
  explicit VideoWindow(int fps) : fps_(fps) {}

  // Starts recording into `path`, its first frame at the clock's `now_s`. One line on why, when
  // it cannot. Game thread.
  std::optional<std::string> start(const std::filesystem::path& path, double now_s);
  // Ends the recording under way, if any, and waits until its file is written. Nothing when it
  // was all written; else one line. Game thread.
  std::optional<std::string> stop();
  // Game thread.
  bool recording() const { return thread_ != nullptr; }
  // The file of the recording under way. Game thread.
  const std::filesystem::path& path() const { return thread_->path(); }

  // The copied display at every frame moment up to `now_s`, while a recording is under way.
  // Game thread.
  void frames_until(const DisplayCopy& display, double now_s) {
    if (thread_) thread_->frames_until(display, now_s);
  }
  // The mixer's output, while a recording is under way. Any thread.
  void audio(std::span<const std::int16_t> stereo) {
    std::lock_guard lock(mutex_);
    if (thread_) thread_->audio(stereo);
  }

 private:
  int fps_;
  // Changed by the game thread under the lock, read by it without: only audio() needs the lock.
  std::mutex mutex_;
  std::unique_ptr<VideoThread> thread_;
};

}  // namespace vemko::host
