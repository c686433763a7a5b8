/*
 * Passes pictures and sound to one worker thread through a single queue, so the recorder gets them
 * in the order they were queued. mutex_ guards the queue, its picture count and closing_; the
 * frame numbers stay with the thread that calls frames_until(). finish() lets the worker empty the
 * queue, joins it, and only then finishes the recorder.
 */
#include "host/outputs/video/video_thread.h"

#include <utility>

namespace vemko::host {

std::unique_ptr<VideoThread> VideoThread::start(const std::filesystem::path& path, int fps,
                                                double start_s, std::string& error) {
  auto recorder = VideoRecorder::open(path, fps, error);
  if (!recorder) return nullptr;
  return std::make_unique<VideoThread>(std::move(recorder), start_s);
}

VideoThread::VideoThread(std::unique_ptr<VideoRecorder> recorder, double start_s)
    : recorder_(std::move(recorder)), path_(recorder_->path()), start_s_(start_s) {
  // Started in the body, once the queue and mutex that run() uses exist.
  worker_ = std::thread([this] { run(); });
}

VideoThread::~VideoThread() { finish(); }

void VideoThread::frames_until(const DisplayCopy& display, double until_s) {
  if (finished_) return;
  // Called while the worker may be using the recorder: frame_at() reads only the rate, which stays
  // as open() set it.
  const std::int64_t end = recorder_->frame_at(until_s - start_s_);
  if (end <= next_frame_) return;
  Picture picture{render_display(display), next_frame_, end};
  // Moves on even if the picture is dropped below, so its numbers are skipped, not given to a
  // later picture.
  next_frame_ = end;
  std::lock_guard lock(mutex_);
  if (queued_pictures_ >= kQueuedPictures) {
    // Counts frames, not pictures: one standing for 9 up to 12 adds 3.
    dropped_ += picture.end - picture.first;
    return;
  }
  ++queued_pictures_;
  queue_.emplace_back(std::move(picture));
  ready_.notify_one();
}

void VideoThread::audio(std::span<const std::int16_t> stereo) {
  if (finished_ || stereo.empty()) return;
  std::lock_guard lock(mutex_);
  queue_.emplace_back(std::vector<std::int16_t>(stereo.begin(), stereo.end()));
  ready_.notify_one();
}

void VideoThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    // Empty here means closing_ is set: what was queued before is written first.
    if (queue_.empty()) return;
    Item item = std::move(queue_.front());
    queue_.pop_front();
    if (std::holds_alternative<Picture>(item)) --queued_pictures_;
    // Encoding runs unlocked, so the callers wait only for a queue step.
    lock.unlock();
    if (auto* picture = std::get_if<Picture>(&item)) {
      for (std::int64_t n = picture->first; n < picture->end; ++n)
        recorder_->picture(picture->frame, n);
    } else {
      recorder_->audio(std::get<std::vector<std::int16_t>>(item));
    }
    lock.lock();
  }
}

std::optional<std::string> VideoThread::finish() {
  if (finished_) return error_;
  finished_ = true;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    ready_.notify_one();
  }
  worker_.join();
  error_ = recorder_->finish();
  return error_;
}

}  // namespace vemko::host
