// The latency of a sound: from the DSP's 0x14 command (the last of its three bytes) to the first
// frame that is not silence leaving the audio ring, as the window plays it. The real card, DMA
// controller, audio mixer and ring, with the window's defaults (host/sdl_audio.h): a device
// buffer of 441 frames fetched every 10 ms by the audio callback, a ring of twice that, and the
// host waking every render period (5 ms) while something sounds. The command comes at 40 moments
// spread over one callback period; `gap_ms` is how long before it the machine last ran (the port
// writes that set the card up come just before in the game; a slow file load would widen it).
// The figures are counters: frames and milliseconds, mean and worst over the 40 moments, to the
// frame leaving the ring ("ring") and to its place in the device's block ("block").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "hardware/audio_source.h"
#include "hardware/clock.h"
#include "hardware/machine.h"
#include "host/audio_ring.h"
#include "host/sdl_audio.h"
#include "sound_card_transfer.h"

namespace {

using namespace vemko::hw;

constexpr int kLength = 4096;
constexpr int kDeviceFrames = vemko::host::SdlAudio::kDefaultBufferFrames;
constexpr double kCallbackPeriod_s = static_cast<double>(kDeviceFrames) / kAudioRate_hz;
constexpr double kRenderPeriod_s = kCallbackPeriod_s / 2;
constexpr int kMoments = 40;

struct Latency {
  std::int64_t to_ring_frames = 0;   // the command to the callback that takes the frame
  std::int64_t to_block_frames = 0;  // ... plus the frame's place in that callback's block
};

// One sound started at command_s, the callbacks falling on a grid of their own from 1 s on.
Latency measure(double command_s, double gap_s) {
  VirtualClock clock;
  Machine machine(clock);
  AudioMixer& mixer = machine.audio();
  vemko::host::AudioRing ring(2 * static_cast<std::size_t>(kDeviceFrames));
  mixer.set_output([&ring](std::span<const std::int16_t> block) { ring.push(block); });
  mixer.set_render_period_s(kRenderPeriod_s);
  for (int k = 0; k < kLength; ++k) machine.memory().write8(vemko::bench::kTransferBuffer + k, 200);

  // The machine last ran gap_s before the command; the device has drained the ring since.
  machine.advance_to(command_s - gap_s);
  std::vector<std::int16_t> block(2 * static_cast<std::size_t>(kDeviceFrames));
  while (ring.frames_waiting() > 0) ring.pop(block);
  vemko::bench::prepare_transfer(machine.ports(), kLength);
  // Every port write first brings the devices up to the present, as the platform does.
  machine.advance_to(command_s);
  vemko::bench::start_output(machine.ports(), kLength);

  double callback_s = 1.0;
  while (callback_s <= command_s) callback_s += kCallbackPeriod_s;
  for (int calls = 0; calls < 100; ++calls) {
    // The host renders whenever the mixer asks, up to the next callback.
    while (const auto due = mixer.next_event_s()) {
      if (*due >= callback_s) break;
      machine.advance_to(*due);
    }
    std::fill(block.begin(), block.end(), std::int16_t{0});
    ring.pop(block);
    const auto first = std::find_if(block.begin(), block.end(), [](std::int16_t s) { return s; });
    if (first != block.end()) {
      Latency l;
      l.to_ring_frames = std::llround((callback_s - command_s) * kAudioRate_hz);
      l.to_block_frames = l.to_ring_frames + (first - block.begin()) / 2;
      return l;
    }
    callback_s += kCallbackPeriod_s;
  }
  return {-1, -1};
}

void BM_DspCommandToFirstSample(benchmark::State& state) {
  const double gap_s = static_cast<double>(state.range(0)) / 1000.0;
  double ring_sum = 0, block_sum = 0;
  std::int64_t ring_max = 0, block_max = 0;
  for (auto _ : state) {
    ring_sum = block_sum = 0;
    ring_max = block_max = 0;
    for (int m = 0; m < kMoments; ++m) {
      const Latency l = measure(2.0 + kCallbackPeriod_s * m / kMoments, gap_s);
      if (l.to_ring_frames < 0) {
        state.SkipWithError("no sound within a second");
        return;
      }
      ring_sum += static_cast<double>(l.to_ring_frames);
      block_sum += static_cast<double>(l.to_block_frames);
      ring_max = std::max(ring_max, l.to_ring_frames);
      block_max = std::max(block_max, l.to_block_frames);
    }
  }
  const auto ms = [](double frames) { return frames * 1000.0 / kAudioRate_hz; };
  state.counters["ring_frames"] = ring_sum / kMoments;
  state.counters["ring_max_frames"] = static_cast<double>(ring_max);
  state.counters["ring_ms"] = ms(ring_sum / kMoments);
  state.counters["ring_max_ms"] = ms(static_cast<double>(ring_max));
  state.counters["block_ms"] = ms(block_sum / kMoments);
  state.counters["block_max_ms"] = ms(static_cast<double>(block_max));
}
BENCHMARK(BM_DspCommandToFirstSample)
    ->ArgName("gap_ms")
    ->Arg(0)
    ->Arg(100)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
