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
// 4. skip_silence drops the oldest frames while they are silence, but only inside a run of
//    silence at least kSilentRunFrames long in both channels, and never its last frame: a way to
//    catch up on a delay that costs nothing heard. A single zero frame is a wave crossing zero,
//    and a silent channel beside a loud one is a sound.
// 5. No frame goes without a fade, unless the reader starts afresh (discard_to): a drop
//    (push beyond its limit, splice_to) fades out the kFadeFrames that come next after what the
//    reader has taken, drops what follows them, and fades in the frames after the drop. A drop
//    while the reader has not yet reached the end of an earlier fade out keeps that fade out and
//    drops behind it, so a device that stopped pulling hears one fade however often the machine
//    pushed meanwhile.
// 6. The frames of silence the machine's side last handed over (pushed or topped up, kept or
//    not) since its last sound say whether a sound has ended: then what the ring holds is that
//    sound's end and the silence after it, and running out of it is no dropout.
// 7. Neither side waits for the other longer than a copy of one block.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "host/sound/silence.h"

namespace vemko::host {

class AudioRing {
 public:
  // 3 ms at 44100 Hz: short enough to pass for a splice, long enough not to click.
  static constexpr std::size_t kFadeFrames = 132;
  // 1.5 ms: longer than any run of zero frames inside a sound of 20 Hz or more.
  static constexpr std::size_t kSilentRunFrames = 64;

  explicit AudioRing(std::size_t capacity_frames);

  // Appends interleaved frames, dropping the oldest waiting ones beyond limit_frames (at most
  // the capacity), with a fade (5).
  void push(std::span<const std::int16_t> stereo, std::size_t limit_frames = SIZE_MAX);
  // Appends the first of the frames, as many as bring the frames waiting up to level_frames.
  void top_up(std::span<const std::int16_t> stereo, std::size_t level_frames);
  // Drops the oldest frames beyond level_frames with a fade (5), for a reader that goes on
  // playing; returns how many went.
  std::size_t splice_to(std::size_t level_frames);
  // Drops the oldest frames beyond level_frames as they are, for a reader that starts afresh with
  // a fade in of its own (after it faded out); returns how many went.
  std::size_t discard_to(std::size_t level_frames);
  // Drops up to max_frames of the oldest frames while they are silent (4); returns how many went.
  std::size_t skip_silence(std::size_t max_frames);
  // Fills `stereo` with the oldest frames, silence after them; returns the frames that were real.
  std::size_t pop(std::span<std::int16_t> stereo);

  std::size_t frames_waiting() const;
  std::size_t capacity_frames() const { return capacity_frames_; }
  // Frames dropped by push and splice_to since the start, and the splices they made.
  std::uint64_t frames_dropped() const;
  std::uint64_t splices() const;
  // The silent frames handed over since the last one that sounded (6).
  std::size_t silence_handed_frames() const;

 private:
  std::int16_t& sample(std::size_t frame, std::size_t channel);
  bool silent_at(std::size_t frame) const;
  // Drops `frames` after the first `keep` waiting, as they are.
  void cut(std::size_t keep, std::size_t frames);
  // Counts the block's silence at its end into silence_handed_ (6), under the lock.
  void note_handed(std::span<const std::int16_t> stereo);
  // push, under the lock.
  void append(std::span<const std::int16_t> stereo, std::size_t limit_frames);

  const std::size_t capacity_frames_;
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;  // capacity_frames_ * 2
  std::size_t first_frame_ = 0;        // oldest waiting frame
  std::size_t frames_ = 0;
  std::size_t faded_out_ = 0;  // the oldest frames waiting that are a splice's fade out
  std::uint64_t dropped_ = 0;
  std::uint64_t splices_ = 0;
  std::size_t silence_handed_ = 0;
};

}  // namespace vemko::host
