#include "host/sound/device_feed.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

#include "hardware/audio_source.h"

namespace vemko::host {

namespace {
constexpr std::size_t kChannels = 2;
// The ring is read this much at a time, so that what the resampler holds stays small.
constexpr std::size_t kChunkFrames = 64;
}  // namespace

struct DeviceFeed::Soxr {
  soxr_t handle = nullptr;
  ~Soxr() {
    if (handle != nullptr) soxr_delete(handle);
  }
};

DeviceFeed::DeviceFeed(AudioRing& ring, int device_rate_hz, FillTarget target,
                       double render_period_s)
    : ring_(ring),
      device_rate_hz_(device_rate_hz),
      nominal_ratio_(static_cast<double>(hw::kAudioRate_hz) / device_rate_hz),
      render_period_s_(render_period_s),
      target_(target),
      control_(target.target_s() * hw::kAudioRate_hz, hw::kAudioRate_hz),
      target_frames_(target.target_s() * hw::kAudioRate_hz),
      soxr_(std::make_unique<Soxr>()),
      ramp_frames_(static_cast<std::size_t>(std::lround(kRamp_s * device_rate_hz))),
      in_(kChunkFrames * kChannels) {
  // Variable-rate mode: created with the largest input-to-output ratio it will be asked for.
  const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_VR);
  soxr_error_t error = nullptr;
  soxr_->handle = soxr_create(nominal_ratio_ * (1 + 2 * FillControl::kMaxCorrection), 1, kChannels,
                              &error, &io, &quality, nullptr);
  if (error != nullptr && soxr_->handle != nullptr) {
    soxr_delete(soxr_->handle);
    soxr_->handle = nullptr;
  }
  if (soxr_->handle == nullptr) return;
  soxr_set_io_ratio(soxr_->handle, nominal_ratio_, 0);
  // How much the resampler holds of its input as it plays: a fresh one takes that much more than
  // its output before its output keeps pace.
  std::vector<std::int16_t> quiet(kChunkFrames * kChannels, 0);
  std::vector<float> out(4 * kChunkFrames * kChannels);
  double taken = 0, made = 0;
  for (int pull = 0; pull < 16; ++pull) {
    for (std::size_t got_now = 0; got_now < 4 * kChunkFrames;) {
      std::size_t used = 0, got = 0;
      soxr_process(soxr_->handle, quiet.data(), kChunkFrames, &used,
                   out.data() + got_now * kChannels, 4 * kChunkFrames - got_now, &got);
      taken += static_cast<double>(used);
      made += static_cast<double>(got);
      got_now += got;
      if (used == 0 && got == 0) break;
    }
  }
  priming_frames_ =
      static_cast<std::size_t>(std::lround(std::max(0.0, taken - made * nominal_ratio_)));
  soxr_clear(soxr_->handle);
  soxr_set_io_ratio(soxr_->handle, nominal_ratio_, 0);
}

DeviceFeed::~DeviceFeed() = default;

std::size_t DeviceFeed::resample(std::size_t frames) {
  out_.resize(frames * kChannels);
  std::size_t made = 0;
  while (made < frames) {
    if (in_used_frames_ == in_frames_) {
      if (ring_.frames_waiting() == 0) break;
      in_frames_ = ring_.pop(in_);
      in_used_frames_ = 0;
      if (in_frames_ == 0) break;
    }
    std::size_t used = 0, out = 0;
    soxr_process(soxr_->handle, in_.data() + in_used_frames_ * kChannels,
                 in_frames_ - in_used_frames_, &used, out_.data() + made * kChannels, frames - made,
                 &out);
    in_used_frames_ += used;
    made += out;
    if (used == 0 && out == 0) break;  // nothing moves: leave it for the next pull
  }
  if (made < frames) {
    // Dry: what the resampler still holds comes out as its tail, and it starts afresh.
    std::size_t out = 0;
    soxr_process(soxr_->handle, nullptr, 0, nullptr, out_.data() + made * kChannels, frames - made,
                 &out);
    made += out;
    soxr_clear(soxr_->handle);
  }
  return made;
}

void DeviceFeed::fed(double late_s, double behind_s) {
  behind_s_ = behind_s;
  double held = late_s_.load();
  while (late_s > held && !late_s_.compare_exchange_weak(held, late_s)) {
  }
}

void DeviceFeed::follow(double now_s, double pull_s, bool came_back) {
  // Pulls that begin before half the last one's length has passed came back to back: the device
  // took them at once.
  const bool back_to_back = last_pull_s_ >= 0 && now_s - last_pull_s_ < 0.5 * last_pull_length_s_;
  burst_s_ = back_to_back ? burst_s_ + pull_s : pull_s;
  last_pull_s_ = now_s;
  last_pull_length_s_ = pull_s;
  // A device back after it was away takes pulls back to back while its server refills its own
  // buffer, in the silence of the feed's wait: no burst of its rhythm. Counted, it kept the
  // target, and every sound, a refill later than before for seconds after each stall.
  if (came_back) {
    refilling_ = true;
  } else if (!back_to_back) {
    refilling_ = false;
  }
  target_.took(now_s, refilling_ ? pull_s : burst_s_, pull_s);
  target_.came(now_s, late_s_.exchange(0.0));
  const double target_frames = target_.target_s() * hw::kAudioRate_hz;
  control_.set_target_frames(target_frames);
  target_frames_ = target_frames;
}

void DeviceFeed::stop(std::size_t keep) {
  state_ = State::kWaiting;
  first_sound_ = false;
  soxr_clear(soxr_->handle);
  in_frames_ = in_used_frames_ = 0;
  ring_.discard_to(keep);
}

void DeviceFeed::fill(std::span<std::int16_t> stereo, double now_s) {
  const std::size_t frames = stereo.size() / kChannels;
  std::fill(stereo.begin(), stereo.end(), std::int16_t{0});
  if (soxr_->handle == nullptr) return;
  // A sound server may stall after its first pulls while it sets up its stream: that is no
  // device away, and the sound waiting (the first sound of all) is kept for when it goes on.
  const bool settling = !started_;
  if (!started_) {
    frames_pulled_ += frames;
    started_ = static_cast<double>(frames_pulled_) >= 0.5 * device_rate_hz_;
  }
  const double pull_s = static_cast<double>(frames) / device_rate_hz_;
  const double since_s = last_pull_s_ < 0 ? 0.0 : now_s - last_pull_s_;
  const bool came_back = since_s > kAway_s + 2 * pull_s;
  follow(now_s, pull_s, came_back);
  if (state_ == State::kPlaying && !settling && came_back) {
    ++returns_;
    stop(0);
  }
  // The machine's side catches up on the time it was held by rendering what it missed at once,
  // faster than it plays, and the ring keeps only the newest of it, splicing it on every push:
  // until that has stopped, there is no sound of now to start from.
  const std::uint64_t splices = ring_.splices();
  const bool catching_up = splices != splices_seen_ || behind_s_ > kCaughtUp_s;
  splices_seen_ = splices;
  const double target = control_.target_frames();
  const auto target_frames = static_cast<std::size_t>(std::lround(target));
  // What the ring and the frames taken from it hold: the slack for a late render. (What the
  // resampler holds of its input as it plays comes on top: it is no slack, since the resampler
  // cannot give it out without more input after it.)
  const auto level = [&] {
    return static_cast<double>(ring_.frames_waiting() + in_frames_ - in_used_frames_);
  };
  const auto waiting = level;
  if (state_ == State::kWaiting) {
    if (catching_up) {
      // Only the newest target's worth is kept meanwhile, so that the ring splices again only
      // while the machine's side is faster than real time. The first sound of all is kept
      // whole: the device may have started long after the game made it.
      if (!first_sound_) ring_.discard_to(target_frames);
      return;
    }
    // The resampler starts empty and takes what it holds from the ring in this pull: so much
    // more than the target, or the level would start that far below it.
    if (waiting() < target + static_cast<double>(priming_frames_)) return;
    // Anything beyond that is late already; the fade in starts from nothing. But the first sound
    // of all is heard whole: the device may have started long after the game made it.
    if (!first_sound_) ring_.discard_to(target_frames + priming_frames_);
    state_ = State::kPlaying;
    fade_in_left_ = ramp_frames_;
    control_.restart();
  } else {
    // How far above its target the level saws of itself as a pull begins: by what the device
    // takes at once, and by a render period and a little on top.
    const double sawing =
        (target_.burst_s() + pull_s + render_period_s_ + 0.002) * hw::kAudioRate_hz;
    const double excess = level() - target;
    if (first_sound_) {
      // The first sound of all plays whole, however far above the target the device's late start
      // left it: its delay goes with the silence after it. (A level that dips near the target
      // between two renders is no end of that sound.) Meanwhile the rate loop steers the level
      // to the target plus that delay, which it takes down by kFirstDelayDrain only: the sound
      // keeps its pitch to within a cent, and the loop follows the device's clock as ever, where
      // steering to the target itself it read the sound up to 0.5 % fast (a logo the device
      // started 0.2 s late for came out 0.4 % sharp). A first sound that never falls silent still
      // loses its delay, slowly.
      const double skipped =
          excess > 0 ? static_cast<double>(ring_.skip_silence(static_cast<std::size_t>(excess)))
                     : 0.0;
      if (excess <= 0 || (skipped > 0 && excess - skipped <= sawing)) first_sound_ = false;
    } else if (excess > sawing) {
      const auto keep = static_cast<std::size_t>(
          std::max(1.0, target - static_cast<double>(in_frames_ - in_used_frames_)));
      ring_.splice_to(keep);
      ++cuts_;
      control_.restart();
    } else if (excess > 0) {
      ring_.skip_silence(static_cast<std::size_t>(excess));
    }
  }
  if (first_sound_ && state_ == State::kPlaying) {
    const double kept = level() - target;
    const double drained =
        first_delay_frames_ < 0
            ? kept
            : first_delay_frames_ - kFirstDelayDrain * pull_s * hw::kAudioRate_hz;
    first_delay_frames_ = std::max(0.0, std::min(drained, kept));
    control_.set_target_frames(target + first_delay_frames_);
  }
  level_frames_ = level();
  // Above the target as well as below, the loop goes on reading a little faster or slower.
  const double correction = control_.update(level_frames_, pull_s);
  const double ratio = nominal_ratio_ * (1 + correction);
  soxr_set_io_ratio(soxr_->handle, ratio, frames);
  // Once the machine's side hands over only silence, the sound in the ring has ended: it plays
  // out whole, the resampler's hold too, and the ring running out after it is the end of a sound,
  // not a dropout. (The render that follows a sound's end hands over a render period of silence.)
  const bool ended = ring_.silence_handed_frames() >= AudioRing::kSilentRunFrames;
  // A ring that will not last past this pull with a fade's worth to spare ends in this pull, so
  // that the fade out always has its length.
  const bool last =
      !ended && waiting() < static_cast<double>(frames + ramp_frames_) * ratio + kChunkFrames;

  const std::size_t made = resample(frames);
  for (std::size_t i = 0; i < made && fade_in_left_ > 0; ++i, --fade_in_left_) {
    const float gain =
        1.0f - static_cast<float>(fade_in_left_) / static_cast<float>(ramp_frames_ + 1);
    out_[i * kChannels] *= gain;
    out_[i * kChannels + 1] *= gain;
  }
  if (last || made < frames) {
    // A sound that ended has played out to its last frame, the resampler's tail with it, and
    // only its end is faded (it may stop short of silence); anything else ran dry.
    if (!ended) ++dropouts_;
    // What is left would be heard after the wait as a blip of the past: it goes.
    stop(0);
    const std::size_t ramp = std::min(made, ramp_frames_);
    for (std::size_t k = 0; k < ramp; ++k) {
      const float gain =
          static_cast<float>(k) / static_cast<float>(ramp + 1);  // 0 at the last frame made
      const std::size_t i = made - 1 - k;
      out_[i * kChannels] *= gain;
      out_[i * kChannels + 1] *= gain;
    }
  }
  for (std::size_t i = 0; i < made * kChannels; ++i) {
    stereo[i] =
        static_cast<std::int16_t>(std::lrint(std::clamp(out_[i] * 32768.0f, -32768.0f, 32767.0f)));
  }
}

}  // namespace vemko::host
