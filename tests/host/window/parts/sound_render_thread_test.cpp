// The render thread takes its turns on the machine only while the game thread lets it go, and
// then keeps the sound rendered up to the present for as long as something sounds.

#include "host/window/parts/sound_render_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "hardware/clock.h"
#include "hardware/machine.h"
#include "hardware/sound_blaster.h"
#include "support/sound_transfer.h"

namespace vemko::host {
namespace {

using namespace std::chrono_literals;

TEST(SoundRenderThreadTest, RendersOnlyWhileTheGameSleepsAndSomethingSounds) {
  hw::SystemClock clock;
  hw::Machine machine(clock);
  std::int64_t frames = 0;  // touched only by whoever holds the machine
  machine.audio().set_output([&frames](std::span<const std::int16_t> s) {
    frames += static_cast<std::int64_t>(s.size() / 2);
  });
  testing::start_sound_transfer(machine);
  SoundRenderThread thread(machine, 0.005);

  // The game thread at work: the machine is its own.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(thread.renders(), 0);

  // Asleep: the sound is rendered every period, up to the present.
  {
    SoundRenderThread::Release released(thread);
    std::this_thread::sleep_for(200ms);
  }
  const double now_s = clock.now_s();
  EXPECT_GE(thread.renders(), 10);
  EXPECT_GT(static_cast<double>(frames), (now_s - 0.05) * hw::kAudioRate_hz);
  EXPECT_LE(static_cast<double>(frames), now_s * hw::kAudioRate_hz + 1);

  // Nothing sounding: a sleep is only looked at, never rendered in.
  machine.ports().out(hw::kSbDefaultBase + hw::kSbDspResetPort, 1);
  machine.ports().out(hw::kSbDefaultBase + hw::kSbDspResetPort, 0);
  const long before = thread.renders();
  const std::int64_t frames_before = frames;
  {
    SoundRenderThread::Release released(thread);
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(thread.renders(), before);
  EXPECT_EQ(frames, frames_before);
}

// The benchmark's instrument times the game thread's holds, from taking the machine back to
// letting it go, and none of the time the machine was let go of.
TEST(SoundRenderThreadTest, TimesEachHoldOfTheGameThread) {
  hw::SystemClock clock;
  hw::Machine machine(clock);
  SoundRenderThread thread(machine, 0.005);
  EXPECT_EQ(thread.holds().count, 0) << "untimed unless asked";
  thread.keep_holds();
  std::this_thread::sleep_for(30ms);  // held
  for (int i = 0; i < 3; ++i) {
    SoundRenderThread::Release released(thread);
    std::this_thread::sleep_for(100ms);  // let go of: no hold
  }
  const SoundRenderThread::Holds holds = thread.holds();
  EXPECT_EQ(holds.count, 3) << "the first hold and the two between the releases";
  EXPECT_GE(holds.longest_ms, 30.0);
  EXPECT_LT(holds.longest_ms, 100.0) << "a release was counted as a hold";
  EXPECT_EQ(holds.percentile_99_ms, holds.longest_ms)
      << "of three, the 99th percentile is the longest";
}

}  // namespace
}  // namespace vemko::host
