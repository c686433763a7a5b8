#pragma once
// The hand-over of sound from the machine's thread to the audio device's: a bounded queue of
// 16-bit stereo frames behind one lock.
//
// 1. push (machine thread) appends the audio mixer's frames. When they do not fit, the oldest
//    frames waiting are dropped, so no frame ever waits longer than the capacity: that is the
//    bound on the latency the queue adds, whatever the two clocks do.
// 2. pop (audio thread) takes the oldest frames; what is missing (an underrun) is silence.
// 3. top_up appends only as many frames as bring the frames waiting up to a level, and drops
//    none: for silence, which carries nothing worth a delay.
// 4. skip_silence drops the oldest frames while they are silence: a way to catch up on a delay
//    that costs nothing heard.
// 5. Neither side waits for the other longer than a copy of one block.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace vemko::host {

class AudioRing {
 public:
  explicit AudioRing(std::size_t capacity_frames);

  // Appends interleaved frames, dropping the oldest waiting ones beyond limit_frames (at most
  // the capacity).
  void push(std::span<const std::int16_t> stereo, std::size_t limit_frames = SIZE_MAX);
  // Appends the first of the frames, as many as bring the frames waiting up to level_frames.
  void top_up(std::span<const std::int16_t> stereo, std::size_t level_frames);
  // Drops up to max_frames of the oldest frames while they are silent; returns how many went.
  std::size_t skip_silence(std::size_t max_frames);
  // Fills `stereo` with the oldest frames, silence after them; returns the frames that were real.
  std::size_t pop(std::span<std::int16_t> stereo);

  std::size_t frames_waiting() const;
  std::size_t capacity_frames() const { return capacity_frames_; }
  // Frames dropped by push since the start.
  std::uint64_t frames_dropped() const;

 private:
  const std::size_t capacity_frames_;
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;  // capacity_frames_ * 2
  std::size_t first_frame_ = 0;        // oldest waiting frame
  std::size_t frames_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace vemko::host
