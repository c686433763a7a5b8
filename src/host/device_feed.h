#pragma once
// The audio device's side of the hand-over: what the device's callback plays, read from the
// AudioRing that the machine's side fills. It touches nothing but the ring and its own state.
//
// 1. Waiting: the device is given silence until the ring holds the fill target; then playing
//    begins with a fade in of kRamp_s, so neither the first sound nor a return after a dropout
//    starts with a click.
// 2. Playing: every pull reads the ring through a variable-rate resampler (libsoxr) from the
//    machine's 44100 Hz to the device's rate, a little faster or slower as FillControl says, so
//    that the level stays at the target however the device's clock runs.
// 2a. A ring more than a pull above its target (the device started late, or stalled) gives up
//    its oldest frames while they are silence: the delay goes at the next quiet moment, unheard.
// 3. A ring that is running dry (it would not last past this pull with kRamp_s to spare: the
//    machine's side was late past all the slack) ends in this pull with its last kRamp_s faded
//    out, and the feed waits again (1): a dropout is heard as a short fade, never as a cut.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/audio_ring.h"
#include "host/fill_control.h"

namespace vemko::host {

class DeviceFeed {
 public:
  static constexpr double kRamp_s = 0.003;

  // Reads `ring` for a device at device_rate_hz, keeping target_frames (of 44100 Hz) waiting.
  DeviceFeed(AudioRing& ring, int device_rate_hz, double target_frames);
  ~DeviceFeed();
  DeviceFeed(const DeviceFeed&) = delete;
  DeviceFeed& operator=(const DeviceFeed&) = delete;

  // Fills `stereo` (interleaved 16-bit frames at the device's rate) with the next sound.
  void fill(std::span<std::int16_t> stereo);

  // Whether the device has pulled for half a second: it may start well after it opened, and
  // stall after its first pulls, while a sound server sets up its stream. Read on any thread.
  bool started() const { return started_; }
  // The times the ring ran dry while playing.
  std::uint64_t dropouts() const { return dropouts_; }
  bool playing() const { return state_ == State::kPlaying; }
  const FillControl& control() const { return control_; }

 private:
  enum class State { kWaiting, kPlaying };
  struct Soxr;

  // Resamples from the ring into out_ until `frames` are there or the ring is dry; the number.
  std::size_t resample(std::size_t frames);

  AudioRing& ring_;
  double device_rate_hz_;
  double nominal_ratio_;  // input frames per output frame, before the correction
  FillControl control_;
  std::unique_ptr<Soxr> soxr_;
  State state_ = State::kWaiting;
  std::size_t ramp_frames_;
  std::size_t fade_in_left_ = 0;
  std::uint64_t dropouts_ = 0;
  std::atomic<bool> started_ = false;
  std::size_t frames_pulled_ = 0;  // until started_
  std::vector<std::int16_t> in_;   // frames taken from the ring, not yet all used by the resampler
  std::size_t in_used_frames_ = 0;
  std::size_t in_frames_ = 0;
  std::vector<float> out_;
};

}  // namespace vemko::host
