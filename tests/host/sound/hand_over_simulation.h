#pragma once
// The window's sound hand-over in simulated time, for the tests and the benchmark: the real ring,
// feed and resampler laid out as the window lays them out, between a machine and a device that
// each keep a clock of their own, and that hiccup.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "host/sound/audio_ring.h"
#include "host/sound/device_feed.h"
#include "host/sound/fill_target.h"
#include "host/window/parts/sdl_audio.h"

namespace vemko::host::testing {

constexpr int kMachineRate_hz = 44100;
constexpr double kToneAmplitude = 10000;

// The window's hand-over as the window lays it out for its default buffer through a sound server,
// in simulated time: the machine's side renders a tone (sine on the left, cosine on the right,
// so its phase shows in every frame whatever its level) every render period by the system's
// clock, in the audio mixer's blocks of at most 1024 frames, pushed as SdlAudio pushes them; the
// device pulls 5 ms blocks at 48000 Hz by a clock of its own, alone or in bursts as a sound
// server's graph asks for a quantum. Hiccups stop one side or both for a while.
class WindowSimulation {
 public:
  static constexpr int kDeviceRate_hz = 48000;
  static constexpr std::size_t kPull = 240;

  struct Hiccup {
    // A suspend stops both: the machine's side goes on first as it ends, or the device.
    enum Kind { kRenderStall, kDeviceStall, kSuspend, kSuspendDeviceFirst } kind;
    double at_s;
    double for_s;
  };

  // The machine renders what it missed after a hiccup 300 times as fast as it plays.
  static constexpr double kCatchUpSpeed = 300;

  // A device `device_ppm` off that pulls burst_pulls back to back until bursts_until_s, one at a
  // time after it.
  WindowSimulation(double device_ppm, int burst_pulls, double bursts_until_s = 1e9)
      : budget_(SdlAudio::budget_for(
            static_cast<double>(SdlAudio::kDefaultBufferFrames) / kMachineRate_hz,
            SdlAudio::kServerBuffer_s)),
        ring_(2 * kMachineRate_hz),
        feed_(ring_, kDeviceRate_hz, FillTarget(budget_.target_s, budget_.most_late_s),
              budget_.render_s),
        pull_every_s_(static_cast<double>(kPull) / (kDeviceRate_hz * (1 + device_ppm * 1e-6))),
        burst_pulls_(burst_pulls),
        bursts_until_s_(bursts_until_s) {
    block_.reserve(2 * 1024);
    // Ten periods of the tone are 441 frames.
    for (int n = 0; n < 441; ++n) {
      const double phase = 2 * std::numbers::pi * 1000.0 * n / kMachineRate_hz;
      tone_.push_back(static_cast<std::int16_t>(std::lround(kToneAmplitude * std::sin(phase))));
      tone_.push_back(static_cast<std::int16_t>(std::lround(kToneAmplitude * std::cos(phase))));
    }
  }

  // Runs to end_s; calls `heard` with each pulled block and the delay of the sound in the ring as
  // it began.
  template <typename Heard>
  void run(double end_s, const std::vector<Hiccup>& hiccups, Heard&& heard) {
    std::vector<std::int16_t> out(2 * kPull);
    double render_s = 0.0, pull_s = 0.0;
    int in_burst = 0;
    while (pull_s < end_s) {
      if (render_s <= pull_s) {
        const double render_resumed_s = resumed(render_s, hiccups, false);
        if (render_resumed_s > render_s) {
          render_s = render_resumed_s;
          continue;  // the device may have something to do first
        }
        render_to(render_s);
        render_s += budget_.render_s;
        continue;
      }
      const double resumed_s = resumed(pull_s, hiccups, true);
      if (resumed_s > pull_s) {
        pull_s = resumed_s;
        continue;  // the machine's side too may have something to do first
      }
      feed_.fill(out, pull_s);
      // What waits, and how far behind the present the newest of it is: how long ago the frame
      // that plays next was due, whichever way the pulls fall between the renders.
      heard(pull_s, out,
            (feed_.level_frames() - static_cast<double>(frame_)) / kMachineRate_hz + pull_s);
      // In bursts the graph's quantum is asked for at once, then nothing until the next one.
      const int burst_pulls = pull_s < bursts_until_s_ ? burst_pulls_ : 1;
      if (++in_burst < burst_pulls) {
        pull_s += 1e-5;
      } else {
        in_burst = 0;
        pull_s += burst_pulls * pull_every_s_ - (burst_pulls - 1) * 1e-5;
      }
    }
  }

  const DeviceFeed& feed() const { return feed_; }
  const AudioRing& ring() const { return ring_; }
  const SdlAudio::Budget& budget() const { return budget_; }

 private:
  // When the side (the device's or the machine's) may go on at t_s: at once, or after a hiccup.
  static double resumed(double t_s, const std::vector<Hiccup>& hiccups, bool device) {
    for (const Hiccup& h : hiccups) {
      const bool suspend = h.kind == Hiccup::kSuspend || h.kind == Hiccup::kSuspendDeviceFirst;
      const bool stops =
          suspend || (device ? h.kind == Hiccup::kDeviceStall : h.kind == Hiccup::kRenderStall);
      // The side that goes on second, a millisecond after the other.
      const double late_s =
          h.kind == (device ? Hiccup::kSuspend : Hiccup::kSuspendDeviceFirst) ? 0.001 : 0.0;
      if (stops && t_s >= h.at_s && t_s < h.at_s + h.for_s + late_s) {
        return h.at_s + h.for_s + late_s;
      }
    }
    return t_s;
  }

  // The mixer's blocks up to t_s, or as far towards it as the catch-up gets in a render period,
  // pushed as SdlAudio::push does.
  void render_to(double t_s) {
    const auto to = std::min(
        static_cast<std::int64_t>(std::llround(t_s * kMachineRate_hz)),
        frame_ + static_cast<std::int64_t>(kCatchUpSpeed * budget_.render_s * kMachineRate_hz));
    if (to <= frame_) return;
    feed_.fed(last_push_s_ >= 0 ? t_s - last_push_s_ - budget_.render_s : 0.0,
              t_s - static_cast<double>(frame_) / kMachineRate_hz);
    last_push_s_ = t_s;
    while (frame_ < to) {
      const auto n = std::min<std::int64_t>(1024, to - frame_);
      block_.clear();
      for (std::int64_t i = 0; i < n; ++i, ++frame_) {
        const auto at = static_cast<std::size_t>(frame_ % 441);
        block_.push_back(tone_[2 * at]);
        block_.push_back(tone_[2 * at + 1]);
      }
      const double server_s = budget_.device_s - SdlAudio::kDefaultBufferFrames / kMachineRate_hz;
      ring_.push(block_, static_cast<std::size_t>(
                             std::lround(2 * feed_.target_frames() + server_s * kMachineRate_hz)));
    }
  }

  SdlAudio::Budget budget_;
  AudioRing ring_;
  DeviceFeed feed_;
  double pull_every_s_;
  int burst_pulls_;
  double bursts_until_s_;
  std::int64_t frame_ = 0;
  double last_push_s_ = -1.0;
  std::vector<std::int16_t> block_;
  std::vector<std::int16_t> tone_;
};

// Follows the tone's phase from frame to frame of what the device was given: a jump between two
// frames loud enough to show it is a frame dropped or repeated outside a fade (a fade takes the
// level down to near nothing before it joins). And counts the fades.
class PhaseWatch {
 public:
  void heard(std::span<const std::int16_t> stereo) {
    for (std::size_t i = 0; i < stereo.size() / 2; ++i) {
      const double l = stereo[2 * i], r = stereo[2 * i + 1];
      const bool loud = l * l + r * r > kLoud * kLoud;
      if (loud && last_loud_) {
        // The last frame turned on by the tone's step; this one should be there, within 0.03
        // of a radian (the rate control moves the step by 0.5 % of it at most).
        const double l_next = last_l_ * kCos + last_r_ * kSin;
        const double r_next = last_r_ * kCos - last_l_ * kSin;
        const double off = l * r_next - r * l_next, along = l * l_next + r * r_next;
        if (along <= 0 || std::abs(off) > 0.03 * along) ++jumps_;
      }
      quiet_spells_ += last_loud_ && !loud;
      last_l_ = l;
      last_r_ = r;
      last_loud_ = loud;
    }
  }
  int jumps() const { return jumps_; }
  // The times the sound went quiet (a fade out, a splice's dip, a device that stopped pulling).
  int quiet_spells() const { return quiet_spells_; }

 private:
  static constexpr double kLoud = 0.1 * kToneAmplitude;
  static constexpr double kStep = 2 * std::numbers::pi * 1000.0 / WindowSimulation::kDeviceRate_hz;
  const double kCos = std::cos(kStep), kSin = std::sin(kStep);
  double last_l_ = 0, last_r_ = 0;
  bool last_loud_ = false;
  int jumps_ = 0;
  int quiet_spells_ = 0;
};

// The delay of the sound in the ring over a run, its mean over each tenth of a second: the worst
// distance from `expected_s` outside the given stretches of time.
class DelayWatch {
 public:
  DelayWatch(double expected_s, double from_s, std::vector<std::pair<double, double>> unsettled)
      : expected_s_(expected_s), from_s_(from_s), unsettled_(std::move(unsettled)) {}
  void heard(double now_s, double delay_s) {
    if (now_s >= window_from_s_ + 0.1) {
      const bool settled = window_from_s_ >= from_s_ &&
                           std::none_of(unsettled_.begin(), unsettled_.end(), [&](const auto& u) {
                             return window_from_s_ < u.second && now_s > u.first;
                           });
      if (pulls_ > 0 && settled) {
        const double off_s = std::abs(sum_s_ / pulls_ - expected_s_);
        if (off_s > worst_s_) {
          worst_s_ = off_s;
          worst_at_s_ = window_from_s_;
        }
      }
      window_from_s_ = now_s;
      sum_s_ = 0;
      pulls_ = 0;
    }
    sum_s_ += delay_s;
    ++pulls_;
  }
  double worst_s() const { return worst_s_; }
  double worst_at_s() const { return worst_at_s_; }

 private:
  double expected_s_, from_s_;
  std::vector<std::pair<double, double>> unsettled_;
  double window_from_s_ = 0, sum_s_ = 0, worst_s_ = 0, worst_at_s_ = 0;
  int pulls_ = 0;
};

}  // namespace vemko::host::testing
