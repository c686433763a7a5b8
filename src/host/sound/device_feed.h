#pragma once
// The audio device's side of the hand-over: what the device's callback plays, read from the
// AudioRing that the machine's side fills. It touches nothing but the ring and its own state.
//
// 1. Waiting: the device is given silence until the ring holds the fill target; then what the
//    ring holds beyond the target goes (it is late: the machine caught up on a stall, or the
//    device started late), and playing begins with a fade in of kRamp_s, so neither the first
//    sound nor a return after a dropout starts with a click, nor late. Only the first sound of
//    all is kept whole, however late the device started (a sound server can take a second to
//    start its stream): its delay goes at its end, with the silence after it (2a), and until
//    then the rate loop (2) takes it as part of its target, at its own pitch but for a cent.
// 2. Playing: every pull reads the ring through a variable-rate resampler (libsoxr) from the
//    machine's 44100 Hz to the device's rate, a little faster or slower as FillControl says, so
//    that the level stays at the target however the device's clock runs, and comes down to it
//    when it is above. What the resampler holds of its input as it plays (about 5 ms) comes on
//    top of the level: it is no slack, as it cannot come out without more input after it.
// 2a. A ring above its target by more than the level's own sawing (a burst, a pull, a render
//    period) is cut to the target at once with a fade (AudioRing::splice_to): the device stalled
//    while the machine rendered on, or the target fell. Short of that it gives up its oldest
//    frames while they are a run of silence: a delay that goes at the next quiet moment, unheard.
// 3. A ring that is running dry (it would not last past this pull with kRamp_s to spare: the
//    machine's side was late past all the slack) ends in this pull with its last kRamp_s faded
//    out, and the feed waits again (1): a dropout is heard as a short fade, never as a cut. A
//    sound that has ended (the machine's side hands over only silence after it) is no dropout:
//    it plays out to its last frame and the resampler's tail, and the feed waits again.
// 4. A device that did not pull for kAway_s beyond its own pace (the sound server or the device
//    held it, the process was stopped) finds old sound waiting: it goes, and the feed waits for
//    the target again (1), and for the machine's side to have caught up on the time it was held
//    too (while it renders that at once, faster than it plays, the ring keeps only its newest
//    frames and splices them on every push). So what follows is the sound of now, in step with
//    the picture, not the past played late, nor a flutter of splices.
// 5. The target is FillTarget's (host/sound/fill_target.h): what the device takes at once
//    (pulls that come back to back, measured here) and how late the machine's side comes (said
//    by it, fed), on top of the least target.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "hardware/audio_source.h"
#include "host/sound/audio_ring.h"
#include "host/sound/fill_control.h"
#include "host/sound/fill_target.h"

namespace vemko::host {

class DeviceFeed {
 public:
  static constexpr double kRamp_s = 0.003;
  static constexpr double kAway_s = 0.1;

  // Reads `ring` for a device at device_rate_hz, keeping what `target` says waiting, for a
  // machine's side that renders every render_period_s.
  DeviceFeed(AudioRing& ring, int device_rate_hz, FillTarget target, double render_period_s);
  ~DeviceFeed();
  DeviceFeed(const DeviceFeed&) = delete;
  DeviceFeed& operator=(const DeviceFeed&) = delete;

  // Fills `stereo` (interleaved 16-bit frames at the device's rate) with the next sound; now_s
  // is a steady clock's time of the pull.
  void fill(std::span<std::int16_t> stereo, double now_s);
  // The machine's side pushed, late_s past its render period (0: on time, or nothing sounded
  // before), its sound behind_s behind the present (more than a render period while it catches
  // up on a time it was held). Call on any thread.
  void fed(double late_s, double behind_s);
  // Behind by less than this, the machine's side has caught up.
  static constexpr double kCaughtUp_s = 0.030;
  // What the ring should hold as a pull begins, in frames of 44100 Hz. Read on any thread.
  double target_frames() const { return target_frames_; }

  // Whether the device has pulled for half a second: it may start well after it opened, and
  // stall after its first pulls, while a sound server sets up its stream. Read on any thread.
  bool started() const { return started_; }
  // Whether the first sound of all is still playing from before the device started, its delay
  // not yet gone: the ring keeps all of it meanwhile. Read on any thread.
  bool keeping_first_sound() const { return first_sound_; }
  // The times the ring ran dry while a sound played, and the times the device came back after it
  // was away (4).
  std::uint64_t dropouts() const { return dropouts_; }
  std::uint64_t returns() const { return returns_; }
  // The times the level was cut to the target (2a).
  std::uint64_t cuts() const { return cuts_; }
  bool playing() const { return state_ == State::kPlaying; }
  const FillControl& control() const { return control_; }
  // What the resampler holds of its input as it plays, in seconds: a delay on top of the level.
  double resampler_hold_s() const {
    return static_cast<double>(priming_frames_) / hw::kAudioRate_hz;
  }
  // The level the last pull began with, as it steers it: what the ring holds and what was taken
  // from it but not yet resampled, in frames of 44100 Hz.
  double level_frames() const { return level_frames_; }
  const FillTarget& fill_target() const { return target_; }

 private:
  enum class State { kWaiting, kPlaying };
  struct Soxr;

  // Resamples from the ring into out_ until `frames` are there or the ring is dry; the number.
  std::size_t resample(std::size_t frames);
  // What the pull at now_s says of bursts and lateness, and the target that follows; came_back:
  // the device pulls again after it was away.
  void follow(double now_s, double pull_s, bool came_back);
  // Back to waiting, with nothing kept: neither in the resampler nor in the ring beyond `keep`.
  void stop(std::size_t keep);

  AudioRing& ring_;
  double device_rate_hz_;
  double nominal_ratio_;  // input frames per output frame, before the correction
  double render_period_s_;
  FillTarget target_;
  FillControl control_;
  std::atomic<double> target_frames_;
  std::atomic<double> late_s_ = 0.0;  // the largest lateness said since the last pull
  std::atomic<double> behind_s_ = 0.0;
  std::unique_ptr<Soxr> soxr_;
  State state_ = State::kWaiting;
  // Until the level first comes down to the target: the first sound, kept whole (1).
  std::atomic<bool> first_sound_ = true;
  // The delay the first sound is kept with, in frames of 44100 Hz, as the rate loop steers to it
  // (negative until it plays); the loop takes it down by this much of the time that passes.
  static constexpr double kFirstDelayDrain = 0.0005;
  double first_delay_frames_ = -1.0;
  std::size_t ramp_frames_;
  std::size_t fade_in_left_ = 0;
  std::uint64_t dropouts_ = 0;
  std::uint64_t returns_ = 0;
  std::uint64_t cuts_ = 0;
  std::uint64_t splices_seen_ = 0;  // the ring's, as of the last pull
  double last_pull_s_ = -1.0;
  double last_pull_length_s_ = 0.0;
  double burst_s_ = 0.0;    // of the pulls back to back up to this one
  bool refilling_ = false;  // the pulls back to back since the device came back
  std::atomic<bool> started_ = false;
  std::size_t frames_pulled_ = 0;  // until started_
  std::vector<std::int16_t> in_;   // frames taken from the ring, not yet all used by the resampler
  std::size_t in_used_frames_ = 0;
  std::size_t in_frames_ = 0;
  std::size_t priming_frames_ = 0;
  double level_frames_ = 0.0;
  std::vector<float> out_;
};

}  // namespace vemko::host
