#include "host/sound/audio_ring.h"

#include <algorithm>
#include <cstdint>

namespace vemko::host {

namespace {
constexpr std::size_t kChannels = 2;

std::int16_t scaled(std::int16_t v, float gain) {
  return static_cast<std::int16_t>(static_cast<float>(v) * gain);
}
}  // namespace

AudioRing::AudioRing(std::size_t capacity_frames)
    : capacity_frames_(std::max<std::size_t>(capacity_frames, 1)),
      samples_(capacity_frames_ * kChannels) {}

std::int16_t& AudioRing::sample(std::size_t frame, std::size_t channel) {
  return samples_[((first_frame_ + frame) % capacity_frames_) * kChannels + channel];
}

bool AudioRing::silent_at(std::size_t frame) const {
  const std::size_t at = ((first_frame_ + frame) % capacity_frames_) * kChannels;
  return samples_[at] == 0 && samples_[at + 1] == 0;
}

void AudioRing::cut(std::size_t keep, std::size_t frames) {
  // The frames kept in front are few (a fade's worth): they move up over the ones that go.
  for (std::size_t i = keep; i-- > 0;) {
    for (std::size_t c = 0; c < kChannels; ++c) sample(i + frames, c) = sample(i, c);
  }
  first_frame_ = (first_frame_ + frames) % capacity_frames_;
  frames_ -= frames;
}

void AudioRing::push(std::span<const std::int16_t> stereo, std::size_t limit_frames) {
  std::lock_guard lock(mutex_);
  note_handed(stereo);
  append(stereo, limit_frames);
}

void AudioRing::note_handed(std::span<const std::int16_t> stereo) {
  const std::size_t frames = stereo.size() / kChannels;
  std::size_t quiet = 0;  // the block's own silent frames at its end
  while (quiet < frames && stereo[(frames - 1 - quiet) * kChannels] == 0 &&
         stereo[(frames - 1 - quiet) * kChannels + 1] == 0) {
    ++quiet;
  }
  silence_handed_ = quiet == frames ? silence_handed_ + frames : quiet;
}

void AudioRing::append(std::span<const std::int16_t> stereo, std::size_t limit_frames) {
  const std::size_t limit = std::max<std::size_t>(std::min(limit_frames, capacity_frames_), 1);
  std::size_t frames = stereo.size() / kChannels;
  std::size_t fade_in_at = SIZE_MAX;  // where the frames after a drop begin
  if (frames_ + frames > limit) {
    // What the reader hears next fades out, unless an earlier drop's fade out is still ahead of
    // it; behind that go the oldest frames, waiting ones first, then the block's own.
    const std::size_t fade_out =
        std::min({faded_out_ > 0 ? faded_out_ : kFadeFrames, frames_, limit});
    const std::size_t drop = frames_ + frames - limit;
    const std::size_t from_waiting = std::min(frames_ - fade_out, drop);
    if (faded_out_ == 0) {
      for (std::size_t i = 0; i < fade_out; ++i) {
        const float gain = static_cast<float>(fade_out - i) / static_cast<float>(fade_out + 1);
        for (std::size_t c = 0; c < kChannels; ++c) sample(i, c) = scaled(sample(i, c), gain);
      }
    }
    faded_out_ = fade_out;
    cut(fade_out, from_waiting);
    const std::size_t from_block = drop - from_waiting;
    stereo = stereo.subspan(from_block * kChannels);
    frames -= from_block;
    dropped_ += drop;
    ++splices_;
    fade_in_at = fade_out;
  }
  std::size_t at = (first_frame_ + frames_) % capacity_frames_;
  for (std::size_t i = 0; i < frames; ++i) {
    samples_[at * kChannels] = stereo[i * kChannels];
    samples_[at * kChannels + 1] = stereo[i * kChannels + 1];
    at = at + 1 == capacity_frames_ ? 0 : at + 1;
  }
  frames_ += frames;
  if (fade_in_at != SIZE_MAX) {
    const std::size_t fade_in = std::min(kFadeFrames, frames_ - fade_in_at);
    for (std::size_t i = 0; i < fade_in; ++i) {
      const float gain = static_cast<float>(i + 1) / static_cast<float>(kFadeFrames + 1);
      for (std::size_t c = 0; c < kChannels; ++c) {
        sample(fade_in_at + i, c) = scaled(sample(fade_in_at + i, c), gain);
      }
    }
  }
}

std::size_t AudioRing::splice_to(std::size_t level_frames) {
  if (level_frames == 0) return discard_to(0);  // nothing left to fade in or out
  std::lock_guard lock(mutex_);
  if (frames_ <= level_frames) return 0;
  const std::size_t dropped = frames_ - level_frames;
  // Appending nothing within the level drops just as a block of more frames would.
  append({}, level_frames);
  return dropped;
}

std::size_t AudioRing::discard_to(std::size_t level_frames) {
  std::lock_guard lock(mutex_);
  if (frames_ <= level_frames) return 0;
  const std::size_t drop = frames_ - level_frames;
  first_frame_ = (first_frame_ + drop) % capacity_frames_;
  frames_ -= drop;
  faded_out_ -= std::min(faded_out_, drop);
  return drop;
}

void AudioRing::top_up(std::span<const std::int16_t> stereo, std::size_t level_frames) {
  std::lock_guard lock(mutex_);
  // What is handed counts whole, kept or not: the silence came after what the ring holds.
  note_handed(stereo);
  if (frames_ >= level_frames) return;
  const std::size_t frames = std::min(stereo.size() / kChannels, level_frames - frames_);
  append(stereo.first(frames * kChannels), SIZE_MAX);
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
    faded_out_ -= std::min(faded_out_, got);
  }
  std::fill(stereo.begin() + static_cast<std::ptrdiff_t>(got * kChannels), stereo.end(),
            std::int16_t{0});
  return got;
}

std::size_t AudioRing::skip_silence(std::size_t max_frames) {
  std::lock_guard lock(mutex_);
  // Only a run long enough to be silence, not a wave passing through zero; its last frame stays,
  // so that what comes after it follows silence as it did.
  const std::size_t look = std::min(frames_, std::max(max_frames + 1, kSilentRunFrames));
  std::size_t run = 0;
  while (run < look && silent_at(run)) ++run;
  if (run < kSilentRunFrames) return 0;
  const std::size_t skipped = std::min(max_frames, run - 1);
  first_frame_ = (first_frame_ + skipped) % capacity_frames_;
  frames_ -= skipped;
  faded_out_ -= std::min(faded_out_, skipped);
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

std::size_t AudioRing::silence_handed_frames() const {
  std::lock_guard lock(mutex_);
  return silence_handed_;
}

std::uint64_t AudioRing::splices() const {
  std::lock_guard lock(mutex_);
  return splices_;
}

}  // namespace vemko::host
