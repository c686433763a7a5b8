// The audio device through SDL's own drivers: "dummy" always opens, a driver that does not exist
// never does.

#include "host/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vemko::host {
namespace {

// Picks SDL's audio driver for one test and puts the old choice back afterwards.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (old_) {
      setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }

 private:
  std::optional<std::string> old_;
};

TEST(SdlAudioTest, OpensAndTakesTheMixersBlocks) {
  AudioDriver driver("dummy");
  std::string error;
  auto audio = SdlAudio::open(SdlAudio::kDefaultBufferFrames, error);
  ASSERT_NE(audio, nullptr) << error;
  EXPECT_EQ(audio->buffer_frames(), 441);
  EXPECT_EQ(audio->ring().capacity_frames(), 882u);
  EXPECT_DOUBLE_EQ(audio->render_period_s(), 0.005);
  // Far more than the ring holds: what waits stays within its bound.
  for (int i = 0; i < 10; ++i) audio->push(std::vector<std::int16_t>(2 * 1024, 100));
  EXPECT_LE(audio->ring().frames_waiting(), 882u);
}

TEST(SdlAudioTest, NoDeviceGivesOneLineAndNothingElse) {
  AudioDriver driver("no-such-driver");
  std::string error;
  EXPECT_EQ(SdlAudio::open(SdlAudio::kDefaultBufferFrames, error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(SdlAudioTest, NoBufferIsASmallOne) {
  AudioDriver driver("dummy");
  std::string error;
  for (int frames : {0, -5}) {
    auto audio = SdlAudio::open(frames, error);
    ASSERT_NE(audio, nullptr) << error;
    EXPECT_EQ(audio->buffer_frames(), 64) << frames;
  }
}

}  // namespace
}  // namespace vemko::host
