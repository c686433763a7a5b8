#pragma once
// How fast the audio device's side reads the hand-over, so that its fill level stays at its target
// whatever the device's clock does.
//
// The machine renders by the system's clock; the device plays by its own, which runs a little
// fast or slow (a sound card's crystal is good to about 100 ppm). Left alone, the level would
// drift by that much of a second every second, into an underrun or an overflow within minutes.
// So each pull of the device measures the level, and the reading speed follows:
//   1. The level's distance from the target, in seconds of sound, is smoothed over about a second
//      (the level saws up and down by a render period and a device block between pulls).
//   2. A proportional and an integral term of it give the correction; the integral term settles on
//      the clocks' difference, so the level comes back to the target, not just near it.
//   3. The correction is kept within +-0.5 %: at most about 8.6 cents of pitch, slow enough to go
//      unheard, and far more than any clock's error.
// A correction c > 0 means "read faster": 1 + c input frames for each frame the device is given.

namespace vemko::host {

class FillControl {
 public:
  static constexpr double kMaxCorrection = 0.005;

  // A bound below kMaxCorrection keeps the pitch closer still, for a hand-over whose target moves
  // (the level then follows a change of it more slowly).
  explicit FillControl(double target_frames, double rate_hz,
                       double max_correction = kMaxCorrection);

  // One pull of the device: `level_frames` waiting before it, `elapsed_s` since the last pull.
  // Returns the correction to read it with.
  double update(double level_frames, double elapsed_s);
  // Starts again from no correction but keeps what the clocks' difference was found to be.
  void restart();
  // A new target for the level from the next pull on (a hand-over whose target follows its
  // feeder and its player, host/sound/fill_target.h). The loop takes the level up to a risen
  // target; one that fell far is the player's to cut the level down to, with a fade.
  void set_target_frames(double target_frames) { target_frames_ = target_frames; }

  double correction() const { return correction_; }
  double target_frames() const { return target_frames_; }

 private:
  double target_frames_;
  double rate_hz_;
  double max_correction_;
  double smoothed_error_s_ = 0.0;
  double integral_ = 0.0;
  double correction_ = 0.0;
};

}  // namespace vemko::host
