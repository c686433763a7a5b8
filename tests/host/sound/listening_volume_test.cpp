// The listening volume: its steps and bounds, the mute and what ends it, the gain it gives and
// what the player is shown; and the gain's ramp on the device's samples, which never steps.

#include "host/sound/listening_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/sound/gain_ramp.h"

namespace vemko::host {
namespace {

TEST(ListeningVolumeTest, StepsStayWithinBoundsAndAChangeEndsTheMute) {
  enum Act { kLower, kRaise, kMute };
  struct Case {
    int start_percent;
    bool start_muted;
    std::vector<Act> acts;
    int percent;
    bool muted;
    std::string shown;
  };
  const Case cases[] = {
      {100, false, {}, 100, false, "Volume 100%"},
      {100, false, {kLower, kLower, kLower}, 70, false, "Volume 70%"},
      {100, false, {kRaise}, 100, false, "Volume 100%"},
      {5, false, {kLower}, 0, false, "Volume 0%"},
      {95, false, {kRaise}, 100, false, "Volume 100%"},
      {150, false, {}, 100, false, "Volume 100%"},
      {-20, false, {kRaise}, 10, false, "Volume 10%"},
      {80, false, {kMute}, 80, true, "Sound muted"},
      {80, false, {kMute, kMute}, 80, false, "Volume 80%"},
      {80, true, {kLower}, 70, false, "Volume 70%"},
      {80, true, {kRaise}, 90, false, "Volume 90%"},
  };
  for (const Case& c : cases) {
    ListeningVolume volume(c.start_percent, c.start_muted);
    for (const Act act : c.acts) {
      if (act == kLower) volume.lower();
      if (act == kRaise) volume.raise();
      if (act == kMute) volume.toggle_mute();
    }
    EXPECT_EQ(volume.percent(), c.percent) << c.start_percent;
    EXPECT_EQ(volume.muted(), c.muted) << c.start_percent;
    EXPECT_EQ(volume.describe(), c.shown) << c.start_percent;
  }
}

TEST(ListeningVolumeTest, TheGainIsTheCubeOfTheVolumeAndNothingWhenMuted) {
  EXPECT_DOUBLE_EQ(ListeningVolume(100).gain(), 1.0);
  EXPECT_DOUBLE_EQ(ListeningVolume(50).gain(), 0.125);
  EXPECT_NEAR(20 * std::log10(ListeningVolume(10).gain()), -60.0, 1e-9);
  EXPECT_DOUBLE_EQ(ListeningVolume(0).gain(), 0.0);
  EXPECT_DOUBLE_EQ(ListeningVolume(100, true).gain(), 0.0);
}

// `frames` stereo frames of a constant level, through the ramp.
std::vector<std::int16_t> through(GainRamp& ramp, std::size_t frames, std::int16_t level) {
  std::vector<std::int16_t> stereo(2 * frames, level);
  ramp.apply(stereo);
  return stereo;
}

TEST(ListeningVolumeTest, AChangeOfGainIsRampedOverTwentyMillisecondsNeverStepped) {
  constexpr int kRate = 48000;
  constexpr std::size_t kRampFrames = 960;  // 20 ms at 48000 Hz
  constexpr std::int16_t kLevel = 20000;
  GainRamp ramp(1.0, kRate);
  const auto untouched = through(ramp, 100, kLevel);
  EXPECT_EQ(untouched, std::vector<std::int16_t>(200, kLevel));

  ramp.set_target(0.5);
  // Pulled in blocks of the device's size, as a callback pulls.
  std::vector<std::int16_t> played;
  for (int block = 0; block < 6; ++block) {
    const auto part = through(ramp, 220, kLevel);
    played.insert(played.end(), part.begin(), part.end());
  }
  // From 20000 to 10000 in 960 frames: about 10.4 a frame, never more than that and rounding.
  int previous = kLevel;
  for (std::size_t frame = 0; frame < played.size() / 2; ++frame) {
    const int left = played[2 * frame];
    EXPECT_EQ(left, played[2 * frame + 1]) << frame;
    EXPECT_LE(left, previous) << frame;
    EXPECT_LE(previous - left, 12) << "a step at frame " << frame;
    if (frame == kRampFrames / 2) {
      EXPECT_NEAR(left, 15000, 20);
    }
    if (frame >= kRampFrames) {
      EXPECT_EQ(left, 10000) << frame;
    }
    previous = left;
  }

  // A change in the middle of a ramp goes on from where the gain stands; muting ends at silence.
  ramp.set_target(0.0);
  const auto half = through(ramp, kRampFrames / 2, kLevel);
  EXPECT_LE(std::abs(half[0] - 10000), 12);
  ramp.set_target(1.0);
  const auto back = through(ramp, kRampFrames, kLevel);
  EXPECT_LE(std::abs(back[0] - half[half.size() - 1]), 22);
  EXPECT_EQ(back[back.size() - 1], kLevel);
  ramp.set_target(0.0);
  through(ramp, kRampFrames, kLevel);
  EXPECT_EQ(through(ramp, 10, kLevel), std::vector<std::int16_t>(20, 0));
  EXPECT_DOUBLE_EQ(ramp.gain(), 0.0);
}

}  // namespace
}  // namespace vemko::host
