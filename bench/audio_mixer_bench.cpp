// The cost of a second of sound: the audio mixer rendering in 10 ms steps while the sound card
// plays a DMA transfer at 11111 Hz, resampled to 44100 Hz. Divide the time by one second for
// the share of a core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

#include "hardware/audio_mixer.h"
#include "hardware/dma8237.h"
#include "hardware/memory.h"
#include "hardware/port_bus.h"
#include "hardware/sound_blaster.h"

namespace {

using namespace vemko::hw;

constexpr std::uint32_t kBuffer = 0x30000;
constexpr int kLength = 32767;

// A 32767-byte tone on channel 1, started the way the game starts it.
void start_transfer(PortBus& bus) {
  const int n = kLength - 1;
  bus.out(kSbDefaultBase + kSbDspResetPort, 1);
  bus.out(kSbDefaultBase + kSbDspResetPort, 0);
  bus.out(kSbDefaultBase + kSbDspWritePort, kDspSpeakerOn);
  bus.out(kDmaSingleMaskPort, 5);
  bus.out(kDmaClearFlipFlopPort, 0);
  bus.out(kDmaModePort, 0x49);
  bus.out(0x02, 0x00);
  bus.out(0x02, 0x00);
  bus.out(0x83, 0x03);
  bus.out(0x03, static_cast<std::uint8_t>(n & 0xFF));
  bus.out(0x03, static_cast<std::uint8_t>(n >> 8));
  bus.out(kDmaSingleMaskPort, 1);
  for (int b : {int{kDspSetTimeConstant}, 0xA6, int{kDspDmaOutput8}, n & 0xFF, n >> 8}) {
    bus.out(kSbDefaultBase + kSbDspWritePort, static_cast<std::uint8_t>(b));
  }
}

void BM_MixerSecondWithTransfer(benchmark::State& state) {
  Memory memory;
  PortBus bus;
  Dma8237 dma(memory, bus);
  SoundBlaster card(bus, dma);
  AudioMixer mixer;
  mixer.add_source(card, [&card] { return card.master_gain(); });
  std::int64_t sink = 0;
  mixer.set_output([&sink](std::span<const std::int16_t> block) { sink += block[0]; });
  for (int k = 0; k < kLength; ++k) {
    const double v = 100 * std::sin(2 * std::numbers::pi * 440.0 * k / 11025.0);
    memory.write8(kBuffer + k, static_cast<std::uint8_t>(128 + std::lround(v)));
  }
  double t_s = 0;
  for (auto _ : state) {
    // A transfer lasts 2.9 s: start a new one for each second, as a game would per sample.
    start_transfer(bus);
    for (int step = 0; step < 100; ++step) {
      t_s += 0.01;
      mixer.advance_to(t_s);
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetLabel("per second of audio");
}
BENCHMARK(BM_MixerSecondWithTransfer)->Unit(benchmark::kMicrosecond);

}  // namespace
