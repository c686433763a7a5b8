// The render thread takes its turns on the machine only while the game thread lets it go, and
// then keeps the sound rendered up to the present for as long as something sounds.

#include "host/sound_render_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "hardware/clock.h"
#include "hardware/dma8237.h"
#include "hardware/machine.h"
#include "hardware/sound_blaster.h"

namespace vemko::host {
namespace {

using namespace std::chrono_literals;

// A card playing a 4-second transfer at 8000 Hz from 0x30000, as the game starts one.
void start_transfer(hw::Machine& machine) {
  auto& bus = machine.ports();
  const int n = 32767 - 1;
  bus.out(hw::kDmaSingleMaskPort, 5);
  bus.out(hw::kDmaClearFlipFlopPort, 0);
  bus.out(hw::kDmaModePort, 0x49);
  bus.out(0x02, 0x00);
  bus.out(0x02, 0x00);
  bus.out(0x83, 0x03);
  bus.out(0x03, n & 0xFF);
  bus.out(0x03, n >> 8);
  bus.out(hw::kDmaSingleMaskPort, 1);
  for (int b : {int{hw::kDspSpeakerOn}, int{hw::kDspSetTimeConstant}, 131, int{hw::kDspDmaOutput8},
                n & 0xFF, n >> 8})
    bus.out(hw::kSbDefaultBase + hw::kSbDspWritePort, static_cast<std::uint8_t>(b));
}

TEST(SoundRenderThreadTest, RendersOnlyWhileTheGameSleepsAndSomethingSounds) {
  hw::SystemClock clock;
  hw::Machine machine(clock);
  std::int64_t frames = 0;  // touched only by whoever holds the machine
  machine.audio().set_output([&frames](std::span<const std::int16_t> s) {
    frames += static_cast<std::int64_t>(s.size() / 2);
  });
  for (std::uint32_t k = 0; k < 32767; ++k) machine.memory().write8(0x30000 + k, 200);
  start_transfer(machine);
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

}  // namespace
}  // namespace vemko::host
