// The audio device through SDL's own drivers: "disk" always opens (it plays into a file), "dummy"
// opens but plays nothing and so counts as no device, a driver that does not exist never opens.

#include "host/window/parts/sdl_audio.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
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

// The layout that follows from the buffer: a render period of half of it (at most 5 ms), a target
// of a pull, a render period and 10 ms (441 frames) of slack, a ring of twice that at most, and a
// budget that adds a render period and the device's buffer (the disk driver has no server).
TEST(SdlAudioTest, OpensAndTakesTheMixersBlocks) {
  struct Case {
    int buffer;
    double period_s, target;
    std::size_t limit;
    double budget_s;
  };
  for (const Case& c : {
           Case{441, 0.005, 1103, 2206, 0.040},
           // The default: a 5 ms pull.
           Case{SdlAudio::kDefaultBufferFrames, 110.0 / 44100, 771, 1542, 1101.0 / 44100},
       }) {
    AudioDriver driver("disk");
    std::string error;
    auto audio = SdlAudio::open(c.buffer, error);
    ASSERT_NE(audio, nullptr) << error;
    EXPECT_EQ(audio->device_rate_hz(), 44100);
    EXPECT_NEAR(audio->render_period_s(), c.period_s, 1e-6) << c.buffer;
    EXPECT_DOUBLE_EQ(audio->fill_target_frames(), c.target) << c.buffer;
    EXPECT_EQ(audio->ring_limit_frames(), c.limit) << c.buffer;
    EXPECT_NEAR(audio->latency_budget_s(), c.budget_s, 0.0001) << c.buffer;
    // Far more than the ring holds: what waits stays within its bound.
    for (int i = 0; i < 100; ++i) audio->push(std::vector<std::int16_t>(2 * 1024, 100));
    EXPECT_LE(audio->ring().frames_waiting(), audio->feed().started() ? c.limit : 88200u);
  }
  EXPECT_EQ(SdlAudio::kDefaultBufferFrames, 220);
}

// The thread that calls the callback is raised to what SDL asks for its audio thread (nice -20,
// which rtkit brings to its least, -15), once it has pulled, and asked for once only. Here the
// thread is first put back to nice 0, as root can.
TEST(SdlAudioTest, TheCallbacksThreadIsRaisedOnceItHasPulled) {
  if (geteuid() != 0) GTEST_SKIP() << "setting another thread's priority needs root";
  AudioDriver driver("disk");
  std::string error;
  auto audio = SdlAudio::open(SdlAudio::kDefaultBufferFrames, error);
  ASSERT_NE(audio, nullptr) << error;
  for (int i = 0; i < 2000 && audio->device_thread() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto thread = static_cast<id_t>(audio->device_thread());
  ASSERT_NE(thread, 0u) << "the device never pulled";
  ASSERT_NE(thread, static_cast<id_t>(gettid())) << "the callback ran on the test's own thread";
  ASSERT_EQ(setpriority(PRIO_PROCESS, thread, 0), 0);
  ASSERT_TRUE(audio->device_thread_to_raise());
  audio->raise_device_thread();
  EXPECT_EQ(getpriority(PRIO_PROCESS, thread), -20);
  EXPECT_FALSE(audio->device_thread_to_raise()) << "asked once only";
}

// The budget: a render period, the least target (a pull, a render period and 10 ms of slack) and
// what the device holds, and the room left below 40 ms for a target grown by a late render: 5 ms
// at the default buffer through a sound server's 15 ms stream, 15 ms straight to a device, none
// for a large buffer.
TEST(SdlAudioTest, TheBudgetLeavesRoomForALateRenderOnlyBelow40Ms) {
  struct Case {
    int buffer;
    double device_s;
    double target_s, total_s, most_late_s;
  };
  const double b = SdlAudio::kDefaultBufferFrames / 44100.0;
  for (const Case& c : {
           Case{SdlAudio::kDefaultBufferFrames, SdlAudio::kServerBuffer_s, 771.0 / 44100, 0.035,
                0.005},
           Case{SdlAudio::kDefaultBufferFrames, b, 771.0 / 44100, b / 2 + 771.0 / 44100 + b,
                0.040 - (b / 2 + 771.0 / 44100 + b)},
           Case{2048, 2048 / 44100.0, 2710.0 / 44100, 0.005 + 2710.0 / 44100 + 2048 / 44100.0, 0.0},
       }) {
    const SdlAudio::Budget budget = SdlAudio::budget_for(c.buffer / 44100.0, c.device_s);
    EXPECT_NEAR(budget.target_s, c.target_s, 1e-9) << c.buffer;
    EXPECT_NEAR(budget.total_s(), c.total_s, 1e-4) << c.buffer;
    EXPECT_NEAR(budget.most_late_s, c.most_late_s, 1e-4) << c.buffer;
  }
}

// Silence goes in only up to the target: a long quiet wait queues no delay before a sound.
TEST(SdlAudioTest, SilenceFillsTheRingOnlyToTheTarget) {
  AudioDriver driver("disk");
  std::string error;
  auto audio = SdlAudio::open(SdlAudio::kDefaultBufferFrames, error);
  ASSERT_NE(audio, nullptr) << error;
  for (int i = 0; i < 10; ++i) audio->push(std::vector<std::int16_t>(2 * 1024, 0));
  EXPECT_LE(audio->ring().frames_waiting(), 771u);
  EXPECT_EQ(audio->ring().frames_dropped(), 0u);
}

// --verbose: one line with the driver, the rate, the format and the buffer as opened, and the
// budget that follows.
TEST(SdlAudioTest, TheDeviceDescribesItselfInOneLine) {
  AudioDriver driver("disk");
  std::string error;
  auto audio = SdlAudio::open(2048, error);
  ASSERT_NE(audio, nullptr) << error;
  const std::string line = audio->describe();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  for (const char* part : {"disk", "44100 Hz", "signed 16-bit stereo", "2048 frames (46.4 ms)",
                           "latency budget 113 ms"})
    EXPECT_NE(line.find(part), std::string::npos) << part << " in: " << line;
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

// Through SDL's pipewire driver the buffer is the graph's quantum: a power of two of 512 frames
// or more, or the quantum the player set (PIPEWIRE_LATENCY is rounded down to a power of two by
// the graph, PIPEWIRE_QUANTUM is taken as it is; both at the graph's 48000 Hz), unless a larger
// buffer is asked for. Other drivers take the buffer as asked, within 64 frames and half a second.
TEST(SdlAudioTest, SdlsPipewireDriverGetsABufferOfTheGraphsQuantum) {
  struct Case {
    const char* driver;
    int asked;
    const char* variable;  // set to `setting` for the case
    const char* setting;
    int frames;
  };
  for (const Case& c : {
           Case{"pulseaudio", 220, nullptr, nullptr, 220},
           Case{"disk", 0, nullptr, nullptr, 64},
           Case{"disk", 100000, nullptr, nullptr, 22050},
           Case{"pipewire", 220, nullptr, nullptr, 512},
           Case{"pipewire", 0, nullptr, nullptr, 512},
           Case{"pipewire", 512, nullptr, nullptr, 512},
           Case{"pipewire", 513, nullptr, nullptr, 1024},
           Case{"pipewire", 2048, nullptr, nullptr, 2048},
           Case{"pipewire", 220, "PIPEWIRE_QUANTUM", "1024/48000", 1024},
           Case{"pipewire", 220, "PIPEWIRE_QUANTUM", "256/44100", 279},
           Case{"pipewire", 220, "PIPEWIRE_LATENCY", "480/48000", 256},
           Case{"pipewire", 1024, "PIPEWIRE_QUANTUM", "256/48000", 1024},
           Case{"pipewire", 220, "PIPEWIRE_LATENCY", "1024/44100", 1024},
           Case{"pipewire", 220, "PIPEWIRE_LATENCY", "ten/48000", 512},
           Case{"pulseaudio", 220, "PIPEWIRE_QUANTUM", "1024/48000", 220},
       }) {
    if (c.variable) setenv(c.variable, c.setting, 1);
    EXPECT_EQ(SdlAudio::device_buffer_for(c.driver, c.asked), c.frames)
        << c.driver << " " << c.asked << " " << (c.setting ? c.setting : "");
    if (c.variable) unsetenv(c.variable);
  }
}

// SDL's pipewire driver fills one buffer a cycle: pulls well under the rate show the graph's
// larger quantum, the power of two that a cycle moves.
TEST(SdlAudioTest, PullsUnderTheRateShowTheGraphsQuantum) {
  struct Case {
    double frames_per_s;
    int buffer;
    std::optional<int> quantum;
  };
  for (const Case& c : {
           Case{48000, 512, std::nullopt},
           Case{40000, 512, std::nullopt},  // late threads, a stall: still the device's rate
           Case{36000, 512, std::nullopt},
           Case{12000, 512, 2048},  // a quantum of 2048: a quarter of the rate
           Case{11700, 512, 2048},  // and a little under it
           Case{24000, 512, 1024},  // half the rate
           Case{5157, 220, 2048},   // 220 frames of a 2048-frame cycle
           Case{0, 512, std::nullopt},
           Case{2000, 512, std::nullopt},  // a cycle of 12288 frames: a device that hardly pulls
       }) {
    EXPECT_EQ(SdlAudio::quantum_for_pulls(c.frames_per_s, c.buffer, 48000), c.quantum)
        << c.frames_per_s << " " << c.buffer;
  }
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
