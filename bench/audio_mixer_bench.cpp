// The cost of a second of sound: the audio mixer rendering in 10 ms steps while the sound card
// plays a DMA transfer at 11111 Hz, resampled to 44100 Hz. Divide the time by one second for
// the share of a core.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

#include "hardware/clock.h"
#include "hardware/machine.h"
#include "sound_card_transfer.h"

namespace {

using namespace vemko;

constexpr int kLength = 32767;

void BM_MixerSecondWithTransfer(benchmark::State& state) {
  hw::VirtualClock clock;
  hw::Machine machine(clock);
  std::int64_t sink = 0;
  machine.audio().set_output([&sink](std::span<const std::int16_t> block) { sink += block[0]; });
  for (int k = 0; k < kLength; ++k) {
    const double v = 100 * std::sin(2 * std::numbers::pi * 440.0 * k / 11025.0);
    machine.memory().write8(bench::kTransferBuffer + k,
                            static_cast<std::uint8_t>(128 + std::lround(v)));
  }
  double t_s = 0;
  for (auto _ : state) {
    // A transfer lasts 2.9 s: start a new one for each second, as a game would per sample.
    bench::prepare_transfer(machine.ports(), kLength);
    bench::start_output(machine.ports(), kLength);
    for (int step = 0; step < 100; ++step) {
      t_s += 0.01;
      machine.advance_to(t_s);
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetLabel("per second of audio");
}
BENCHMARK(BM_MixerSecondWithTransfer)->Unit(benchmark::kMicrosecond);

}  // namespace
