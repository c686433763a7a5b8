// The audio device through SDL's own drivers: "disk" always opens (it plays into a file), "dummy"
// opens but plays nothing and so counts as no device, a driver that does not exist never opens.

#include "host/sdl_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vemko::host {
namespace {

// Picks SDL's audio driver for one test and puts the old choice back afterwards. The disk
// driver's file goes into a folder of the test's own.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", name, 1);
    setenv("SDL_DISKAUDIOFILE", (dir_.path() / "sound.raw").c_str(), 1);
  }
  ~AudioDriver() {
    if (old_) {
      setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
    unsetenv("SDL_DISKAUDIOFILE");
  }

 private:
  testing::TempDir dir_;
  std::optional<std::string> old_;
};

TEST(SdlAudioTest, OpensAndTakesTheMixersBlocks) {
  AudioDriver driver("disk");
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

TEST(SdlAudioTest, TheDummyDriverCountsAsNoDevice) {
  AudioDriver driver("dummy");
  std::string error;
  EXPECT_EQ(SdlAudio::open(SdlAudio::kDefaultBufferFrames, error), nullptr);
  EXPECT_NE(error.find("dummy"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(SdlAudioTest, NoBufferIsASmallOne) {
  AudioDriver driver("disk");
  std::string error;
  for (int frames : {0, -5}) {
    auto audio = SdlAudio::open(frames, error);
    ASSERT_NE(audio, nullptr) << error;
    EXPECT_EQ(audio->buffer_frames(), 64) << frames;
  }
}

}  // namespace
}  // namespace vemko::host
