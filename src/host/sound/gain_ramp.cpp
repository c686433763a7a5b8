/*
 * Scales frames by a gain that walks to its target in equal steps, worked out once per change from
 * wherever the gain stands, so a change in mid-ramp goes on without a jump.
 */
#include "host/sound/gain_ramp.h"

#include <algorithm>
#include <cmath>

namespace vemko::host {

GainRamp::GainRamp(double gain, int device_rate_hz)
    : target_(gain),
      gain_(gain),
      ramp_frames_(std::max(1.0, kRamp_s * device_rate_hz)),
      ramp_target_(gain) {}

void GainRamp::apply(std::span<std::int16_t> stereo) {
  const double target = target_.load(std::memory_order_relaxed);
  if (target != ramp_target_) {
    // A new target: the whole way from where the gain stands, in one ramp's time.
    ramp_target_ = target;
    step_ = (target - gain_) / ramp_frames_;
  }
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    if (gain_ != ramp_target_) {
      gain_ += step_;
      // Rounded steps seldom land exactly on the target, so passing it ends the ramp. At 48000 Hz,
      // 1 to 0 takes about 960 steps.
      if ((step_ > 0 && gain_ > ramp_target_) || (step_ < 0 && gain_ < ramp_target_) ||
          step_ == 0) {
        gain_ = ramp_target_;
      }
    }
    if (gain_ == 1.0) continue;
    for (std::size_t c = i; c < i + 2; ++c) {
      const double scaled = std::round(stereo[c] * gain_);
      stereo[c] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
    }
  }
}

}  // namespace vemko::host
