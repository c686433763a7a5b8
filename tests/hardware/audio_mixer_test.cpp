#include "hardware/audio_mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemko::hw {
namespace {

// A source that adds the same frame every time and counts the frames it was asked for.
class SteadySource : public AudioSource {
 public:
  SteadySource(float left, float right) : left_(left), right_(right) {}
  void render(std::span<float> stereo) override {
    for (std::size_t i = 0; i < stereo.size(); i += 2) {
      stereo[i] += left_;
      stereo[i + 1] += right_;
    }
    frames += static_cast<std::int64_t>(stereo.size() / 2);
  }
  bool sounding() const override { return on; }

  std::int64_t frames = 0;
  bool on = true;

 private:
  float left_, right_;
};

class AudioMixerTest : public ::testing::Test {
 protected:
  AudioMixerTest() {
    mixer.set_output([this](std::span<const std::int16_t> block) {
      EXPECT_EQ(block.size() % 2, 0u);
      EXPECT_LE(block.size(), 2u * AudioMixer::kBlockFrames);
      output.insert(output.end(), block.begin(), block.end());
    });
  }
  AudioMixer mixer;
  std::vector<std::int16_t> output;
};

TEST_F(AudioMixerTest, RendersUpToTheFrameOfTheTimeGiven) {
  SteadySource source(0.5f, -0.25f);
  mixer.add_source(source);
  struct Step {
    double t_s;
    std::int64_t frames;
  };
  // round(t * 44100): 0.01 s is 441 frames, 1/3 s is 14700, 0.5000113 s rounds to 22050.
  for (const Step& s : {Step{0.01, 441}, Step{0.01, 441}, Step{1.0 / 3, 14700},
                        Step{0.5000113, 22050}, Step{0.4, 22050}, Step{2.0, 88200}}) {
    mixer.advance_to(s.t_s);
    EXPECT_EQ(mixer.frames_rendered(), s.frames) << s.t_s;
    EXPECT_EQ(static_cast<std::int64_t>(output.size()), 2 * s.frames) << s.t_s;
    EXPECT_EQ(source.frames, s.frames) << s.t_s;
  }
  EXPECT_EQ(output[0], 16384);  // 0.5 * 32767, rounded
  EXPECT_EQ(output[1], -8192);
}

TEST_F(AudioMixerTest, SourcesAreSummedThroughTheirGainsAndClipped) {
  SteadySource a(0.5f, 0.5f), b(0.75f, -0.75f), c(0.25f, 0.25f);
  mixer.add_source(a, [] { return StereoGain{1.0f, 0.5f}; });
  mixer.add_source(b, [] { return StereoGain{1.0f, 2.0f}; });
  mixer.add_source(c, [] { return StereoGain{0.0f, 0.0f}; });
  mixer.advance_to(0.001);
  ASSERT_GE(output.size(), 2u);
  EXPECT_EQ(output[0], 32767);   // 0.5 + 0.75 clips
  EXPECT_EQ(output[1], -32768);  // 0.25 - 1.5 clips
}

TEST_F(AudioMixerTest, GainIsAskedAgainForEveryBlock) {
  SteadySource a(0.5f, 0.5f);
  float level = 1.0f;
  mixer.add_source(a, [&level] { return StereoGain{level, level}; });
  mixer.advance_to(0.01);
  level = 0.0f;
  mixer.advance_to(0.02);
  EXPECT_EQ(output[0], 16384);
  EXPECT_EQ(output.back(), 0);
}

TEST_F(AudioMixerTest, WithoutAnOutputSourcesStillMoveOn) {
  SteadySource a(0.1f, 0.1f);
  mixer.add_source(a);
  mixer.set_output({});
  mixer.advance_to(1.0);
  EXPECT_EQ(a.frames, 44100);
  EXPECT_TRUE(output.empty());
}

TEST_F(AudioMixerTest, RemovedSourceIsNoLongerRendered) {
  SteadySource a(0.1f, 0.1f);
  mixer.add_source(a);
  mixer.advance_to(0.1);
  mixer.remove_source(a);
  mixer.advance_to(0.2);
  EXPECT_EQ(a.frames, 4410);
  EXPECT_EQ(output.back(), 0);
}

TEST_F(AudioMixerTest, AsksForTimeOnlyWithARenderPeriodAndASoundingSource) {
  SteadySource a(0.1f, 0.1f);
  mixer.add_source(a);
  EXPECT_FALSE(mixer.next_event_s().has_value());
  mixer.set_render_period_s(0.01);
  mixer.advance_to(1.0);
  ASSERT_TRUE(mixer.next_event_s().has_value());
  EXPECT_DOUBLE_EQ(*mixer.next_event_s(), 1.01);
  a.on = false;
  EXPECT_FALSE(mixer.next_event_s().has_value());
  a.on = true;
  mixer.set_render_period_s(std::nullopt);
  EXPECT_FALSE(mixer.next_event_s().has_value());
}

}  // namespace
}  // namespace vemko::hw
