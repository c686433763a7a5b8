#include "host/audio_ring.h"

#include <algorithm>
#include <cstdint>

namespace vemko::host {

namespace {
constexpr std::size_t kChannels = 2;
}  // namespace

AudioRing::AudioRing(std::size_t capacity_frames)
    : capacity_frames_(std::max<std::size_t>(capacity_frames, 1)),
      samples_(capacity_frames_ * kChannels) {}

void AudioRing::push(std::span<const std::int16_t> stereo, std::size_t limit_frames) {
  const std::size_t limit = std::max<std::size_t>(std::min(limit_frames, capacity_frames_), 1);
  std::size_t frames = stereo.size() / kChannels;
  // Of a block longer than the limit only its newest frames can stay.
  const std::size_t skipped = frames > limit ? frames - limit : 0;
  stereo = stereo.subspan(skipped * kChannels);
  frames -= skipped;
  std::lock_guard lock(mutex_);
  dropped_ += skipped;
  if (frames_ + frames > limit) {
    const std::size_t drop = std::min(frames_, frames_ + frames - limit);
    first_frame_ = (first_frame_ + drop) % capacity_frames_;
    frames_ -= drop;
    dropped_ += drop;
  }
  std::size_t at = (first_frame_ + frames_) % capacity_frames_;
  for (std::size_t i = 0; i < frames; ++i) {
    samples_[at * kChannels] = stereo[i * kChannels];
    samples_[at * kChannels + 1] = stereo[i * kChannels + 1];
    at = at + 1 == capacity_frames_ ? 0 : at + 1;
  }
  frames_ += frames;
}

void AudioRing::top_up(std::span<const std::int16_t> stereo, std::size_t level_frames) {
  const std::size_t waiting = frames_waiting();
  if (waiting >= level_frames) return;
  const std::size_t frames = std::min(stereo.size() / kChannels, level_frames - waiting);
  push(stereo.first(frames * kChannels));
}

std::size_t AudioRing::pop(std::span<std::int16_t> stereo) {
  const std::size_t wanted = stereo.size() / kChannels;
  std::size_t got = 0;
  {
    std::lock_guard lock(mutex_);
    got = std::min(wanted, frames_);
    for (std::size_t i = 0; i < got; ++i) {
      stereo[i * kChannels] = samples_[first_frame_ * kChannels];
      stereo[i * kChannels + 1] = samples_[first_frame_ * kChannels + 1];
      first_frame_ = first_frame_ + 1 == capacity_frames_ ? 0 : first_frame_ + 1;
    }
    frames_ -= got;
  }
  std::fill(stereo.begin() + static_cast<std::ptrdiff_t>(got * kChannels), stereo.end(),
            std::int16_t{0});
  return got;
}

std::size_t AudioRing::skip_silence(std::size_t max_frames) {
  std::lock_guard lock(mutex_);
  std::size_t skipped = 0;
  while (skipped < max_frames && frames_ > 0 && samples_[first_frame_ * kChannels] == 0 &&
         samples_[first_frame_ * kChannels + 1] == 0) {
    first_frame_ = first_frame_ + 1 == capacity_frames_ ? 0 : first_frame_ + 1;
    --frames_;
    ++skipped;
  }
  return skipped;
}

std::size_t AudioRing::frames_waiting() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

std::uint64_t AudioRing::frames_dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace vemko::host
