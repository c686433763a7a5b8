#pragma once
// A gain applied to a device's stereo samples that moves to a new value over kRamp_s, never in a
// step: a step in the gain of a sounding wave is a click. The gain to reach may be set on any
// thread; the samples are scaled on the device's own (its callback), which alone owns the ramp.

#include <atomic>
#include <cstdint>
#include <span>

namespace vemko::host {

class GainRamp {
 public:
  static constexpr double kRamp_s = 0.020;

  // Starts at `gain`, with the ramp's length in frames at the device's rate.
  GainRamp(double gain, int device_rate_hz);

  // The gain to move to from the next samples on. Any thread.
  void set_target(double gain) { target_.store(gain, std::memory_order_relaxed); }
  // Scales interleaved stereo 16-bit frames in place, moving the gain a frame at a time towards
  // the target by at most a ramp's worth of the last change. The device's thread.
  void apply(std::span<std::int16_t> stereo);

  // The gain the last frame was scaled by.
  double gain() const { return gain_; }

 private:
  std::atomic<double> target_;
  double gain_;
  double ramp_frames_;
  double step_ = 0;         // per frame, towards ramp_target_
  double ramp_target_ = 0;  // the target the step was made for
};

}  // namespace vemko::host
