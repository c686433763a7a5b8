// The render thread takes its turns on the machine only while the game thread lets it go, and
// then keeps the sound rendered up to the present for as long as something sounds.

#include "host/window/parts/sound_render_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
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

  // Asleep: the sound is rendered every period, up to the present (within what a busy machine
  // may keep the thread from its turn).
  {
    SoundRenderThread::Release released(thread);
    std::this_thread::sleep_for(300ms);
  }
  const double now_s = clock.now_s();
  EXPECT_GE(thread.renders(), 10);
  EXPECT_GT(static_cast<double>(frames), (now_s - 0.15) * hw::kAudioRate_hz);
  EXPECT_LE(static_cast<double>(frames), now_s * hw::kAudioRate_hz + 1);

  // The sound stopped by the game thread: one render gives the silence after it...
  machine.ports().out(hw::kSbDefaultBase + hw::kSbDspResetPort, 1);
  machine.ports().out(hw::kSbDefaultBase + hw::kSbDspResetPort, 0);
  {
    SoundRenderThread::Release released(thread);
    std::this_thread::sleep_for(100ms);
  }
  // ... and then, nothing sounding, a sleep is only looked at, never rendered in.
  const long before = thread.renders();
  const std::int64_t frames_before = frames;
  {
    SoundRenderThread::Release released(thread);
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(thread.renders(), before);
  EXPECT_EQ(frames, frames_before);
}

// A sound that ends, in the thread's render or in the game thread's, is followed at once by the
// silence after it, so that the device's side knows it ended rather than ran dry; then the
// thread renders no more.
TEST(SoundRenderThreadTest, ASoundThatEndsIsFollowedByTheSilenceAfterIt) {
  hw::SystemClock clock;
  hw::Machine machine(clock);
  bool last_block_silent = false;
  long blocks = 0;
  machine.audio().set_output([&](std::span<const std::int16_t> s) {
    last_block_silent = std::all_of(s.begin(), s.end(), [](std::int16_t v) { return v == 0; });
    ++blocks;
  });
  testing::start_sound_transfer(machine, 400);  // 50 ms at 8000 Hz
  SoundRenderThread thread(machine, 0.005);
  {
    SoundRenderThread::Release released(thread);
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_FALSE(machine.audio().sounding());
  EXPECT_TRUE(last_block_silent) << "the sound's end was the last thing handed over";
  // The same when the sound ends in the game thread's turn (here the game stops it, long before
  // its own end).
  machine.catch_up();                            // the game thread's run: the sound starts now
  testing::start_sound_transfer(machine, 8000);  // 1 s
  {
    SoundRenderThread::Release released(thread);
    std::this_thread::sleep_for(20ms);
  }
  machine.ports().out(hw::kSbDefaultBase + hw::kSbDspResetPort, 1);
  machine.ports().out(hw::kSbDefaultBase + hw::kSbDspResetPort, 0);
  EXPECT_FALSE(machine.audio().sounding());
  EXPECT_FALSE(last_block_silent);
  {
    SoundRenderThread::Release released(thread);
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(last_block_silent) << "the sound's end was the last thing handed over";
  const long after = blocks;
  {
    SoundRenderThread::Release released(thread);
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(blocks, after);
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
    std::this_thread::sleep_for(300ms);  // let go of: no hold
  }
  const SoundRenderThread::Holds holds = thread.holds();
  EXPECT_EQ(holds.count, 3) << "the first hold and the two between the releases";
  EXPECT_GE(holds.longest_ms, 30.0);
  EXPECT_LT(holds.longest_ms, 300.0) << "a release was counted as a hold";
  EXPECT_EQ(holds.percentile_99_ms, holds.longest_ms)
      << "of three, the 99th percentile is the longest";
}

}  // namespace
}  // namespace vemko::host
