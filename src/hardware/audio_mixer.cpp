/*
 * Turns elapsed time into blocks of sound: advance_to works out how many frames are due, and
 * render_block collects them from the sources, mixes them and hands them to the output. The three
 * buffers are sized once for a full block and reused, so render_block must not be asked for more
 * than kBlockFrames.
 */
#include "hardware/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace vemko::hw {

AudioMixer::AudioMixer()
    : mix_(kBlockFrames * kAudioChannels),
      scratch_(kBlockFrames * kAudioChannels),
      block_(kBlockFrames * kAudioChannels) {}

void AudioMixer::add_source(AudioSource& source, Gain gain) {
  sources_.push_back({&source, std::move(gain)});
}

void AudioMixer::remove_source(AudioSource& source) {
  std::erase_if(sources_, [&source](const Entry& e) { return e.source == &source; });
}

void AudioMixer::advance_to(double t_s) {
  if (t_s <= last_advance_s_) return;
  last_advance_s_ = t_s;
  // The target comes from the absolute time, so rounding errors do not add up over many calls.
  // From the start to 0.05 s is 2205 frames, rendered as 1024, 1024 and 157.
  const std::int64_t target = std::llround(t_s * kAudioRate_hz);
  while (frames_rendered_ < target) {
    const int frames =
        static_cast<int>(std::min<std::int64_t>(kBlockFrames, target - frames_rendered_));
    render_block(frames);
    frames_rendered_ += frames;
  }
}

bool AudioMixer::sounding() const {
  return std::any_of(sources_.begin(), sources_.end(),
                     [](const Entry& e) { return e.source->sounding(); });
}

std::optional<double> AudioMixer::next_event_s() const {
  if (!render_period_s_ || !sounding()) return std::nullopt;
  return last_advance_s_ + *render_period_s_;
}

void AudioMixer::render_block(int frames) {
  const std::size_t samples = static_cast<std::size_t>(frames) * kAudioChannels;
  std::span<float> mix(mix_.data(), samples);
  std::span<float> scratch(scratch_.data(), samples);
  std::fill(mix.begin(), mix.end(), 0.0f);
  for (const Entry& e : sources_) {
    // Sources add to what the buffer holds, so without this clearing each would repeat the sound
    // of the one before it.
    std::fill(scratch.begin(), scratch.end(), 0.0f);
    e.source->render(scratch);
    const StereoGain gain = e.gain ? e.gain() : StereoGain{};
    for (std::size_t i = 0; i < samples; i += 2) {
      mix[i] += scratch[i] * gain.left;
      mix[i + 1] += scratch[i + 1] * gain.right;
    }
  }
  if (!output_) return;
  for (std::size_t i = 0; i < samples; ++i) {
    // Loud sources can sum beyond full scale: 1.5 would become about 49150, which is held at 32767
    // instead of wrapping to a negative sample.
    const float v = std::clamp(mix[i] * 32767.0f, -32768.0f, 32767.0f);
    block_[i] = static_cast<std::int16_t>(std::lrint(v));
  }
  output_(std::span<const std::int16_t>(block_.data(), samples));
}

}  // namespace vemko::hw
