#pragma once
// A video recorder (host/outputs/video/video_recorder.h) for the window, whose clock is the real
// one: the game thread hands it the display at each frame moment and the mixer's output, and a
// thread of its own encodes them, so the game never waits for the encoder. The queue of pictures is
// short; when the encoder falls behind, the pictures that find it full are dropped and counted (the
// video shows the picture before a little longer), while the sound is always kept, to stay in
// step.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "hardware/machine.h"
#include "host/outputs/video/video_recorder.h"
#include "host/picture/frame_render.h"

namespace vemko::host {

class VideoThread {
 public:
  // Pictures waiting for the encoder at most; more are dropped.
  static constexpr std::size_t kQueuedPictures = 8;

  // Opens the file (as VideoRecorder::open) for a video whose first frame is at `start_s` on the
  // machine's clock, and starts the encoder's thread.
  static std::unique_ptr<VideoThread> start(const std::filesystem::path& path, int fps,
                                            double start_s, std::string& error);
  explicit VideoThread(std::unique_ptr<VideoRecorder> recorder, double start_s);
  // Finishes, if finish() was not called.
  ~VideoThread();
  VideoThread(const VideoThread&) = delete;
  VideoThread& operator=(const VideoThread&) = delete;

  // The display as copied, for every frame moment from the last one handed over up to (not
  // including) `until_s`. On one thread only, the one that finishes.
  void frames_until(const DisplayCopy& display, double until_s);
  // The mixer's output, interleaved left, right at 44100 Hz. From any thread, one at a time, but
  // not after finish() has begun.
  void audio(std::span<const std::int16_t> stereo);
  // Waits for the encoder to write everything queued, and closes the file. Nothing when all was
  // written; else one line naming the file and what went wrong.
  std::optional<std::string> finish();

  // Frames dropped because the encoder was behind.
  std::int64_t dropped() const { return dropped_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  struct Picture {
    IndexedFrame frame;
    std::int64_t first = 0;  // the frames it stands for: first .. end - 1
    std::int64_t end = 0;
  };
  using Item = std::variant<Picture, std::vector<std::int16_t>>;

  void run();

  std::unique_ptr<VideoRecorder> recorder_;
  std::filesystem::path path_;
  double start_s_;
  std::int64_t next_frame_ = 0;  // the next frame to hand over (game thread)
  std::int64_t dropped_ = 0;     // (game thread)

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Item> queue_;
  std::size_t queued_pictures_ = 0;
  bool closing_ = false;
  std::thread worker_;
  bool finished_ = false;
  std::optional<std::string> error_;
};

}  // namespace vemko::host
