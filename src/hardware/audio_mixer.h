#pragma once
// The audio mixer: what the machine sounds like, as 16-bit stereo frames at 44100 Hz.
//
// 1. Sources (the sound card's DSP, the CD drive) are added with a gain that is asked afresh for
//    every block, so the card's mixer registers take effect at the next block.
// 2. advance_to(t) renders every frame up to frame round(t * 44100) since switch-on: each source
//    renders the same stretch of time, scaled by its gain and summed; the sum is clipped to
//    16 bits and handed to the output in blocks.
// 3. With no output set, rendering still runs (a transfer or a track must move on with time) and
//    the frames are dropped.
// 4. It asks for time (next_event_s) only when a render period is set, which a host with a real
//    audio device does so that its waits wake to keep the device fed, and only while some
//    source is sounding; otherwise whoever advances the machine next renders the gap.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "hardware/audio_source.h"
#include "hardware/stereo_gain.h"
#include "hardware/timed_device.h"

namespace vemko::hw {

class AudioMixer : public TimedDevice {
 public:
  using Gain = std::function<StereoGain()>;
  using Output = std::function<void(std::span<const std::int16_t>)>;

  // The frames rendered at most in one block handed to the output.
  static constexpr int kBlockFrames = 1024;

  AudioMixer();

  // Adds a source, heard through `gain` (full gain when none is given). The source must outlive
  // the mixer or be removed first.
  void add_source(AudioSource& source, Gain gain = {});
  void remove_source(AudioSource& source);
  // Where rendered blocks go: interleaved left, right frames. An empty function drops them.
  void set_output(Output output) { output_ = std::move(output); }
  // How often a host wants rendering while something sounds; nothing turns that off.
  void set_render_period_s(std::optional<double> period_s) { render_period_s_ = period_s; }

  void advance_to(double t_s) override;
  std::optional<double> next_event_s() const override;

  // Whether some source is sounding: rendering now would give more than silence.
  bool sounding() const;
  // Frames rendered since switch-on.
  std::int64_t frames_rendered() const { return frames_rendered_; }

 private:
  struct Entry {
    AudioSource* source;
    Gain gain;
  };
  void render_block(int frames);

  std::vector<Entry> sources_;
  Output output_;
  std::optional<double> render_period_s_;
  double last_advance_s_ = 0.0;
  std::int64_t frames_rendered_ = 0;
  std::vector<float> mix_;
  std::vector<float> scratch_;
  std::vector<std::int16_t> block_;
};

}  // namespace vemko::hw
