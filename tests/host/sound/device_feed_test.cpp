// The device's side of the hand-over with its real resampler: a tone rendered in render periods
// by the system's clock, pulled in device blocks by a device clock of its own.

#include "host/sound/device_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "host/sound/audio_ring.h"
#include "host/sound/hand_over_simulation.h"
#include "host/window/parts/sdl_audio.h"

namespace vemko::host {
namespace {

constexpr int kRate_hz = 44100;
constexpr std::size_t kBlock = 441;
constexpr double kTarget = 1102;
constexpr double kAmplitude = 10000;

// A 1 kHz tone, rendered up to a moment in 5 ms blocks, as the machine's side does.
class ToneSource {
 public:
  explicit ToneSource(AudioRing& ring) : ring_(ring) {}
  void render_to(double t_s) {
    const auto to = static_cast<std::int64_t>(t_s * kRate_hz);
    std::vector<std::int16_t> block;
    for (; frame_ < to; ++frame_) {
      const auto v = static_cast<std::int16_t>(
          std::lround(kAmplitude * std::sin(2 * std::numbers::pi * 1000.0 *
                                            static_cast<double>(frame_) / kRate_hz)));
      block.push_back(v);
      block.push_back(v);
    }
    ring_.push(block);
  }
  void skip_to(double t_s) { frame_ = static_cast<std::int64_t>(t_s * kRate_hz); }

 private:
  AudioRing& ring_;
  std::int64_t frame_ = 0;
};

// The longest run of frames whose left sample is at most `quiet` in size, from `from` on.
std::size_t longest_quiet_run(const std::vector<std::int16_t>& stereo, std::size_t from,
                              int quiet) {
  std::size_t run = 0, longest = 0;
  for (std::size_t i = from; i < stereo.size() / 2; ++i) {
    run = std::abs(stereo[2 * i]) <= quiet ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

struct ClockCase {
  int device_rate_hz;
  double device_ppm;
};
// As the case's name: "Rate44100Hz_Minus100ppm".
void PrintTo(const ClockCase& c, std::ostream* os) {
  *os << "Rate" << c.device_rate_hz << "Hz_" << (c.device_ppm < 0 ? "Minus" : "")
      << std::abs(c.device_ppm) << "ppm";
}

class DeviceFeedClockTest : public ::testing::TestWithParam<ClockCase> {};

// Minutes of a tone through a device whose clock is off: it plays without a break or a lost
// frame, at its pitch and level, and the level in the ring stays near the target.
TEST_P(DeviceFeedClockTest, ATonePlaysThroughWithoutABreak) {
  const ClockCase c = GetParam();
  AudioRing ring(2 * static_cast<std::size_t>(kTarget));
  DeviceFeed feed(ring, c.device_rate_hz, FillTarget(kTarget / kRate_hz, 0.0), 0.005);
  ToneSource tone(ring);
  const std::size_t block = kBlock * c.device_rate_hz / kRate_hz;
  const double pull_every_s =
      static_cast<double>(block) / (c.device_rate_hz * (1 + c.device_ppm * 1e-6));
  std::vector<std::int16_t> played, out(2 * block);
  double render_s = 0.0;
  double lowest = 1e9, highest = 0, correction_sum = 0;
  long settled = 0;
  for (double t = 0.0; t < 180.0; t += pull_every_s) {
    for (; render_s <= t; render_s += 0.005) tone.render_to(render_s);
    if (t > 60) {
      lowest = std::min(lowest, static_cast<double>(ring.frames_waiting()));
      highest = std::max(highest, static_cast<double>(ring.frames_waiting()));
    }
    feed.fill(out, t);
    if (t > 60) {
      correction_sum += feed.control().correction();
      ++settled;
    }
    if (t > 170) played.insert(played.end(), out.begin(), out.end());
  }
  EXPECT_EQ(feed.dropouts(), 0u);
  EXPECT_EQ(ring.frames_dropped(), 0u);
  EXPECT_GT(lowest, kTarget - kBlock - 221 - 0.005 * kRate_hz);
  EXPECT_LT(highest, kTarget + 221 + 0.005 * kRate_hz);
  // Read one frame for each the system renders: on average 1 + c = 1 / (1 + drift).
  EXPECT_NEAR(correction_sum / static_cast<double>(settled), 1 / (1 + c.device_ppm * 1e-6) - 1,
              25e-6);
  // The last ten seconds: a 1 kHz tone at the device's rate, never quiet for 8 frames.
  EXPECT_LT(longest_quiet_run(played, 0, 100), 8u);
  std::size_t crossings = 0;
  double square_sum = 0;
  for (std::size_t i = 1; i < played.size() / 2; ++i) {
    crossings += (played[2 * i - 2] < 0) != (played[2 * i] < 0);
    square_sum += static_cast<double>(played[2 * i]) * played[2 * i];
  }
  const double seconds = static_cast<double>(played.size() / 2) / c.device_rate_hz;
  EXPECT_NEAR(static_cast<double>(crossings) / 2.0 / seconds, 1000.0, 0.5);
  EXPECT_NEAR(std::sqrt(square_sum / (static_cast<double>(played.size()) / 2.0)),
              kAmplitude / std::sqrt(2.0), 0.01 * kAmplitude);
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceFeedClockTest,
                         ::testing::Values(ClockCase{44100, 100}, ClockCase{44100, -100},
                                           ClockCase{48000, 300}),
                         ::testing::PrintToStringParamName());

// Nothing is played before the ring holds the target; a ring that runs dry fades out, and the
// sound comes back with a fade in once the target is there again: no step anywhere larger than
// a tone's own, nor a cut to silence.
TEST(DeviceFeedTest, ADropoutFadesOutAndBackIn) {
  AudioRing ring(2 * static_cast<std::size_t>(kTarget));
  DeviceFeed feed(ring, kRate_hz, FillTarget(kTarget / kRate_hz, 0.0), 0.005);
  ToneSource tone(ring);
  std::vector<std::int16_t> played, out(2 * kBlock);
  double pull_s = 0.0;
  const auto pull = [&] {
    feed.fill(out, pull_s);
    pull_s += 0.01;
    played.insert(played.end(), out.begin(), out.end());
  };
  tone.render_to(0.02);  // less than the target
  pull();
  EXPECT_FALSE(feed.playing());
  EXPECT_EQ(longest_quiet_run(played, 0, 0), kBlock);
  double t = 0.02;
  for (int i = 0; i < 100; ++i, t += 0.01) {  // a second of steady play
    tone.render_to(t + 0.01);
    pull();
  }
  EXPECT_TRUE(feed.playing());
  const std::size_t started = played.size() / 2;
  for (int i = 0; i < 5; ++i) pull();  // the machine's side is late: the ring runs dry
  EXPECT_FALSE(feed.playing());
  EXPECT_EQ(feed.dropouts(), 1u);
  t += 0.3;
  tone.skip_to(t);
  for (int i = 0; i < 100; ++i, t += 0.01) {
    tone.render_to(t + 0.01);
    pull();
  }
  EXPECT_TRUE(feed.playing());
  EXPECT_EQ(feed.dropouts(), 1u);
  // The tone's largest step from frame to frame is 2 pi 1000 / 44100 of its amplitude: 0.14.
  int largest_step = 0;
  for (std::size_t i = 1; i < played.size() / 2; ++i) {
    largest_step = std::max(largest_step, std::abs(played[2 * i] - played[2 * i - 2]));
  }
  EXPECT_LT(largest_step, 0.16 * kAmplitude);
  // It did fall silent in between, and came back.
  EXPECT_GE(longest_quiet_run(played, started, 0), kBlock);
  EXPECT_LT(longest_quiet_run(played, played.size() / 2 - 4000, 100), 8u);
}

// A device back after it was away (the process stopped, the server held it) takes several pulls
// back to back while its server refills its own buffer: that is no burst of its rhythm, and the
// target stays the least. A burst of the same pulls while the device plays on is one (the
// target grows by it beyond one pull).
TEST(DeviceFeedTest, TheRefillAfterTheDeviceWasAwayIsNoBurst) {
  for (const bool away : {true, false}) {
    SCOPED_TRACE(away ? "after 300 ms away" : "while it plays on");
    AudioRing ring(8 * static_cast<std::size_t>(kTarget));
    DeviceFeed feed(ring, kRate_hz, FillTarget(kTarget / kRate_hz, 0.0), 0.005);
    ToneSource tone(ring);
    std::vector<std::int16_t> out(2 * kBlock);
    double t = 0.0;
    for (int i = 0; i < 200; ++i, t += 0.01) {  // two seconds of steady pulls
      tone.render_to(t + 0.03);
      feed.fill(out, t);
    }
    ASSERT_TRUE(feed.playing());
    ASSERT_NEAR(feed.target_frames(), kTarget, 1);
    if (away) {
      t += 0.3;
      tone.skip_to(t);
    }
    for (int i = 0; i < 3; ++i) {  // three pulls at once
      tone.render_to(t + 0.03);
      feed.fill(out, t + 0.0001 * i);
    }
    const double burst_frames = 2 * kBlock;  // three pulls, beyond one
    EXPECT_NEAR(feed.target_frames(), away ? kTarget : kTarget + burst_frames, 1);
  }
}

// A sound that ends, followed by the silence the machine's side hands over after it, plays out to
// its last frame, the resampler's hold with it: the ring running out then is no dropout. (The
// machine's side that merely stops handing over is a dropout: ADropoutFadesOutAndBackIn.)
TEST(DeviceFeedTest, ASoundThatEndsPlaysOutToItsLastFrame) {
  AudioRing ring(2 * static_cast<std::size_t>(kTarget));
  DeviceFeed feed(ring, kRate_hz, FillTarget(kTarget / kRate_hz, 0.0), 0.005);
  ToneSource tone(ring);
  const std::vector<std::int16_t> quiet(2 * 110, 0);  // a render period of silence
  std::vector<std::int16_t> played, out(2 * kBlock);
  constexpr double kEnd_s = 0.5;
  double t = 0.0;
  tone.render_to(0.03);
  for (int i = 0; i < 80; ++i, t += 0.01) {
    if (t + 0.04 <= kEnd_s) {
      tone.render_to(t + 0.04);
    } else {
      tone.render_to(kEnd_s);
      ring.top_up(quiet, static_cast<std::size_t>(kTarget));
    }
    feed.fill(out, t);
    played.insert(played.end(), out.begin(), out.end());
  }
  std::size_t first = SIZE_MAX, last = 0;
  for (std::size_t i = 0; i < played.size() / 2; ++i) {
    if (std::abs(played[2 * i]) > kAmplitude / 2) {
      first = std::min(first, i);
      last = i;
    }
  }
  ASSERT_NE(first, SIZE_MAX);
  // Its last quarter period above half its amplitude is at most its end's fade from its end.
  const auto heard = static_cast<double>(last - first);
  EXPECT_GE(heard, kEnd_s * kRate_hz - DeviceFeed::kRamp_s * kRate_hz - 0.25 * kRate_hz / 1000);
  EXPECT_LE(heard, kEnd_s * kRate_hz);
  EXPECT_EQ(feed.dropouts(), 0u);
  EXPECT_FALSE(feed.playing());
}

// The first sound of all is heard whole however late the device starts pulling (a sound server
// can take a second to start its stream); the delay that leaves goes with the silence after it.
TEST(DeviceFeedTest, TheFirstSoundIsHeardWholeAndItsDelayGoesAfterIt) {
  AudioRing ring(2 * kRate_hz);
  DeviceFeed feed(ring, kRate_hz, FillTarget(kTarget / kRate_hz, 0.0), 0.005);
  ToneSource tone(ring);
  tone.render_to(0.5);  // half a second made before the device's first pull
  const std::vector<std::int16_t> quiet(2 * kBlock, 0);
  std::vector<std::int16_t> out(2 * kBlock);
  // The tone's span as heard: from its first frame above a hundredth of its amplitude to its
  // last (the resampler's faint ringing around it is no part of it).
  std::size_t first_loud = SIZE_MAX, last_loud = 0;
  for (int pull = 0; pull < 150; ++pull) {
    feed.fill(out, pull * 0.01);
    for (std::size_t i = 0; i < kBlock; ++i) {
      if (std::max(std::abs(out[2 * i]), std::abs(out[2 * i + 1])) > kAmplitude / 100) {
        first_loud = std::min(first_loud, pull * kBlock + i);
        last_loud = pull * kBlock + i;
      }
    }
    ring.top_up(quiet, static_cast<std::size_t>(kTarget));  // then nothing sounds
  }
  ASSERT_NE(first_loud, SIZE_MAX);
  EXPECT_NEAR(static_cast<double>(last_loud + 1 - first_loud), 0.5 * kRate_hz,
              2.0 * DeviceFeed::kRamp_s * kRate_hz);
  EXPECT_EQ(feed.cuts(), 0u);
  EXPECT_NEAR(feed.level_frames(), kTarget, kBlock);
}

// ... and at its pitch: the delay the device's late start left is no clock for the rate loop to
// follow, so the sound is read at its own rate while it plays, at either device rate.
TEST(DeviceFeedTest, TheFirstSoundKeptWholePlaysAtItsPitch) {
  for (const int device_rate_hz : {44100, 48000}) {
    SCOPED_TRACE(device_rate_hz);
    AudioRing ring(2 * kRate_hz);
    DeviceFeed feed(ring, device_rate_hz, FillTarget(kTarget / kRate_hz, 0.0), 0.005);
    ToneSource tone(ring);
    tone.render_to(0.8);  // the device pulls 0.3 s after the tone began, 0.5 s before its end
    const auto block = static_cast<std::size_t>(device_rate_hz / 100);
    const std::vector<std::int16_t> quiet(2 * kBlock, 0);
    std::vector<std::int16_t> out(2 * block), heard;
    for (int pull = 0; pull < 100; ++pull) {
      feed.fill(out, pull * 0.01);
      heard.insert(heard.end(), out.begin(), out.end());
      ring.top_up(quiet, static_cast<std::size_t>(kTarget));  // then nothing sounds
    }
    // The tone's periods from its first rising zero crossing after the fade in to its last
    // before the end: 1 kHz, device_rate_hz / 1000 frames each.
    std::vector<double> crossings;
    for (std::size_t i = 1; i < heard.size() / 2; ++i) {
      const int a = heard[2 * (i - 1)], b = heard[2 * i];
      if (a < 0 && b >= 0 && std::abs(a) + std::abs(b) > kAmplitude / 10) {
        crossings.push_back(static_cast<double>(i - 1) + static_cast<double>(-a) / (b - a));
      }
    }
    ASSERT_GT(crossings.size(), 700u);
    const double period =
        (crossings.back() - crossings[1]) / static_cast<double>(crossings.size() - 2);
    // At most 0.05 % off (under a cent); the rate loop at its bound would read 0.5 % fast.
    EXPECT_NEAR(period, device_rate_hz / 1000.0, 0.0005 * device_rate_hz / 1000.0);
    EXPECT_EQ(feed.dropouts(), 0u);
  }
}

using testing::DelayWatch;
using testing::PhaseWatch;
using testing::WindowSimulation;
using Hiccup = WindowSimulation::Hiccup;

struct RecoveryCase {
  std::string name;
  double device_ppm;
};
void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << c.name; }

class DeviceFeedRecoveryTest : public ::testing::TestWithParam<RecoveryCase> {};

// Minutes of a tone at a device clock 500 ppm off, with a render that stalls 0.3 s once, a device
// that stalls 0.3 s once, and two 10 s suspends of the whole process (SIGSTOP and SIGCONT: the
// clock goes on, and the machine renders the gap at once as it goes on), the machine's side going
// on first after one and the device first after the other: not one frame dropped or repeated
// outside a fade, and a second after every hiccup the sound in the ring is as late as the target
// makes it (a render period's half on top of the target, on average) within 2 ms. The benchmark
// (bench/audio_latency_bench.cpp) runs the same for an hour.
TEST_P(DeviceFeedRecoveryTest, AfterAStallOrASuspendTheSoundIsBackOnTimeWithinASecond) {
  const RecoveryCase& c = GetParam();
  const std::vector<Hiccup> hiccups = {
      {Hiccup::kRenderStall, 80.0, 0.3},
      {Hiccup::kDeviceStall, 120.0, 0.3},
      {Hiccup::kSuspend, 160.0, 10.0},
      {Hiccup::kSuspendDeviceFirst, 200.0, 10.0},
  };
  WindowSimulation sim(c.device_ppm, 1);
  std::vector<std::pair<double, double>> unsettled;
  for (const Hiccup& h : hiccups) unsettled.emplace_back(h.at_s, h.at_s + h.for_s + 1.0);
  // From a minute on: the loop finds the clocks' difference first.
  DelayWatch delay(sim.budget().target_s + sim.budget().render_s / 2, 60.0, unsettled);
  PhaseWatch phase;
  sim.run(240.0, hiccups, [&](double now_s, std::span<const std::int16_t> out, double delay_s) {
    phase.heard(out);
    delay.heard(now_s, delay_s);
  });
  EXPECT_EQ(phase.jumps(), 0);
  // One break for each hiccup, not a flutter of splices while the machine catches up.
  EXPECT_EQ(phase.quiet_spells(), static_cast<int>(hiccups.size()));
  EXPECT_LT(delay.worst_s(), 0.002) << "at " << delay.worst_at_s() << " s";
  // The render's stall ran the ring dry. The device came back from its stall and the suspends to
  // sound it had waiting from before, which went.
  EXPECT_EQ(sim.feed().dropouts(), 1u);
  EXPECT_EQ(sim.feed().returns(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Clocks, DeviceFeedRecoveryTest,
                         ::testing::Values(RecoveryCase{"Fast", 500}, RecoveryCase{"Slow", -500}),
                         [](const auto& param_info) { return param_info.param.name; });

struct BurstCase {
  std::string name;
  int pulls;  // back to back, for one graph quantum
};
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class DeviceFeedBurstTest : public ::testing::TestWithParam<BurstCase> {};

// A sound server's graph that asks for a quantum of 1024 or 2048 frames at 48000 Hz as 4 or 9
// device pulls back to back: the target grows at once by the burst beyond one pull, and once it
// has, the ring never runs dry and no frame goes outside a fade; the delay heard stays, since
// what the ring holds the more the server holds the less.
TEST_P(DeviceFeedBurstTest, TheTargetCoversTheBurstsOfPulls) {
  const BurstCase& c = GetParam();
  // Bursts for 30 s, then one pull at a time: the target falls back within three seconds, the
  // level is cut down to it with a fade, and a second later the delay is the least target's.
  WindowSimulation sim(300, c.pulls, 30.0);
  PhaseWatch phase;
  DelayWatch delay(sim.budget().target_s + sim.budget().render_s / 2, 34.0, {});
  std::uint64_t dropouts_at_1_s = 0;
  double grown_s = 0;
  sim.run(60.0, {}, [&](double now_s, std::span<const std::int16_t> out, double delay_s) {
    if (now_s < 1.0) dropouts_at_1_s = sim.feed().dropouts();
    if (now_s >= 1.0) phase.heard(out);
    if (now_s < 30.0) grown_s = sim.feed().target_frames() / testing::kMachineRate_hz;
    delay.heard(now_s, delay_s);
  });
  const double burst_s = c.pulls * WindowSimulation::kPull / 48000.0;
  const double pull_s = WindowSimulation::kPull / 48000.0;
  EXPECT_NEAR(grown_s, sim.budget().target_s + burst_s - pull_s, 0.001);
  EXPECT_EQ(sim.feed().dropouts(), dropouts_at_1_s);
  EXPECT_LE(dropouts_at_1_s, 1u);
  EXPECT_EQ(phase.jumps(), 0);
  EXPECT_NEAR(sim.feed().target_frames() / testing::kMachineRate_hz, sim.budget().target_s, 1e-9);
  EXPECT_EQ(sim.feed().cuts(), 1u);
  EXPECT_LT(delay.worst_s(), 0.002) << "at " << delay.worst_at_s() << " s";
}

INSTANTIATE_TEST_SUITE_P(Quanta, DeviceFeedBurstTest,
                         ::testing::Values(BurstCase{"Quantum1024", 4},
                                           BurstCase{"Quantum2048", 9}),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace vemko::host
