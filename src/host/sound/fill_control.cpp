#include "host/sound/fill_control.h"

#include <algorithm>
#include <cmath>

namespace vemko::host {

namespace {
// The loop is a critically damped second-order one: the level's error e obeys
// e'' + kP e' + kI e = 0, so kP = 2 w and kI = w * w with w = 0.1 / s: a step of the clocks'
// difference is taken up within a minute, without overshoot to speak of, and a step of the level
// by a render period (5 ms) moves the pitch by 0.1 % at most, slowly.
constexpr double kSmoothing_s = 1.0;
constexpr double kProportional_per_s = 0.2;
constexpr double kIntegral_per_s2 = 0.01;
}  // namespace

FillControl::FillControl(double target_frames, double rate_hz, double max_correction)
    : target_frames_(target_frames), rate_hz_(rate_hz), max_correction_(max_correction) {}

double FillControl::update(double level_frames, double elapsed_s) {
  const double error_s = (level_frames - target_frames_) / rate_hz_;
  smoothed_error_s_ += (1.0 - std::exp(-elapsed_s / kSmoothing_s)) * (error_s - smoothed_error_s_);
  integral_ = std::clamp(integral_ + kIntegral_per_s2 * smoothed_error_s_ * elapsed_s,
                         -max_correction_, max_correction_);
  correction_ = std::clamp(kProportional_per_s * smoothed_error_s_ + integral_, -max_correction_,
                           max_correction_);
  return correction_;
}

void FillControl::restart() {
  smoothed_error_s_ = 0.0;
  correction_ = integral_;
}

}  // namespace vemko::host
