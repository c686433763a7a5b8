// The latency of a sound through the window's hand-over: from the DSP's 0x14 command (the last of
// its three bytes) to its first frame that is not silence in a block the device pulls. The real
// card, DMA controller, audio mixer, ring and device feed, laid out as the window lays them for
// the default device buffer through PulseAudio (host/window/parts/sdl_audio.h): the device pulls a
// block every buffer's length, the render thread runs the machine up to the present every render
// period while something sounds, and the ring is kept at the fill target (silence only up to it).
// The command comes at 40 moments spread over one pull; `gap_ms` is how long before it the machine
// last ran with nothing sounding (the render thread sleeps then, and the ring runs dry of silence
// if the game thread sleeps longer than the target: the feed then waits for the target before it
// plays). The figures are counters, mean and worst over the 40 moments: to the frame in the
// device's block ("block"), and that plus what the sound server holds after the block (15 ms) as
// the time to the speaker ("speaker"), beside the budget.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "hardware/audio_source.h"
#include "hardware/clock.h"
#include "hardware/machine.h"
#include "host/sound/audio_ring.h"
#include "host/sound/device_feed.h"
#include "host/sound/hand_over_simulation.h"
#include "host/window/parts/sdl_audio.h"
#include "sound_card_transfer.h"

namespace {

using namespace vemko::hw;
using vemko::host::SdlAudio;

constexpr int kLength = 4096;
constexpr int kDeviceFrames = SdlAudio::kDefaultBufferFrames;
constexpr double kPull_s = static_cast<double>(kDeviceFrames) / kAudioRate_hz;
constexpr int kMoments = 40;

// One sound started at command_s; the device pulls on a grid of its own from 1 s on. Returns the
// time from the command to its first frame in a pulled block, or a negative time for none.
double measure(double command_s, double gap_s) {
  const double period_s = SdlAudio::render_period_for(kPull_s);
  const double target = SdlAudio::fill_target_for(kPull_s);
  VirtualClock clock;
  Machine machine(clock);
  AudioMixer& mixer = machine.audio();
  vemko::host::AudioRing ring(2 * kAudioRate_hz);
  vemko::host::DeviceFeed feed(ring, kAudioRate_hz,
                               vemko::host::FillTarget(target / kAudioRate_hz, 0.0), period_s);
  // What SdlAudio::push does with the mixer's blocks.
  mixer.set_output([&](std::span<const std::int16_t> block) {
    if (vemko::host::is_silent(block)) {
      ring.top_up(block, static_cast<std::size_t>(target));
    } else {
      ring.push(block, static_cast<std::size_t>(std::lround(2 * target)));
    }
  });
  mixer.set_render_period_s(period_s);
  for (int k = 0; k < kLength; ++k) machine.memory().write8(vemko::bench::kTransferBuffer + k, 200);

  std::vector<std::int16_t> block(2 * static_cast<std::size_t>(kDeviceFrames));
  double pull_s = 1.0;
  // Until gap_s before the command the game thread keeps the machine (and the ring) up to date;
  // then nothing runs it until the command's port writes.
  const double quiet_until_s = command_s - gap_s;
  for (double render_s = 1.0; pull_s <= command_s; pull_s += kPull_s) {
    for (; render_s <= std::min(pull_s, quiet_until_s); render_s += period_s) {
      machine.advance_to(render_s);
    }
    feed.fill(block, pull_s);
  }
  // Every port write first brings the devices up to the present, as the platform does.
  vemko::bench::prepare_transfer(machine.ports(), kLength);
  machine.advance_to(command_s);
  vemko::bench::start_output(machine.ports(), kLength);
  // The game thread sleeps at its next check point; the render thread renders at once, then
  // every render period.
  double render_s = command_s;
  for (int pulls = 0; pulls < 200; ++pulls, pull_s += kPull_s) {
    for (; render_s <= pull_s; render_s += period_s) machine.advance_to(render_s);
    feed.fill(block, pull_s);
    const auto first = std::find_if(block.begin(), block.end(), [](std::int16_t s) { return s; });
    if (first != block.end()) {
      return pull_s - command_s + static_cast<double>((first - block.begin()) / 2) / kAudioRate_hz;
    }
  }
  return -1;
}

void BM_DspCommandToFirstSample(benchmark::State& state) {
  const double gap_s = static_cast<double>(state.range(0)) / 1000.0;
  double sum_s = 0, worst_s = 0;
  for (auto _ : state) {
    sum_s = worst_s = 0;
    for (int m = 0; m < kMoments; ++m) {
      const double latency_s = measure(2.0 + kPull_s * m / kMoments, gap_s);
      if (latency_s < 0) {
        state.SkipWithError("no sound within a second");
        return;
      }
      sum_s += latency_s;
      worst_s = std::max(worst_s, latency_s);
    }
  }
  const double period_s = SdlAudio::render_period_for(kPull_s);
  const double target_s = SdlAudio::fill_target_for(kPull_s) / kAudioRate_hz;
  state.counters["block_ms"] = 1000 * sum_s / kMoments;
  state.counters["block_max_ms"] = 1000 * worst_s;
  state.counters["speaker_ms"] = 1000 * (sum_s / kMoments + SdlAudio::kServerBuffer_s);
  state.counters["speaker_max_ms"] = 1000 * (worst_s + SdlAudio::kServerBuffer_s);
  state.counters["budget_ms"] = 1000 * (period_s + target_s + SdlAudio::kServerBuffer_s);
}
BENCHMARK(BM_DspCommandToFirstSample)
    ->ArgName("gap_ms")
    ->Arg(0)
    ->Arg(100)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

using vemko::host::testing::DelayWatch;
using vemko::host::testing::PhaseWatch;
using vemko::host::testing::WindowSimulation;
using Hiccup = WindowSimulation::Hiccup;

// An hour of a tone through the window's hand-over (tests/host/sound/hand_over_simulation.h) at a
// device clock `ppm` off, with a render stalled 0.3 s, a device stalled 0.3 s and two 10 s
// suspends of the whole process (the machine's side going on first after one, the device after
// the other). Counters: frames dropped or repeated outside a fade ("jumps"), dropouts, cuts to
// the target, returns to old sound only, and the worst distance of the delay in the ring (its
// mean over a tenth of a second) from where the target puts it, from a second after each hiccup.
void BM_HourWithHiccups(benchmark::State& state) {
  const double ppm = static_cast<double>(state.range(0));
  const std::vector<Hiccup> hiccups = {
      {Hiccup::kRenderStall, 600.0, 0.3},
      {Hiccup::kDeviceStall, 1200.0, 0.3},
      {Hiccup::kSuspend, 1800.0, 10.0},
      {Hiccup::kSuspendDeviceFirst, 2700.0, 10.0},
  };
  std::vector<std::pair<double, double>> unsettled;
  for (const Hiccup& h : hiccups) unsettled.emplace_back(h.at_s, h.at_s + h.for_s + 1.0);
  for (auto _ : state) {
    WindowSimulation sim(ppm, 1);
    DelayWatch delay(sim.budget().target_s + sim.budget().render_s / 2, 60.0, unsettled);
    PhaseWatch phase;
    sim.run(3600.0, hiccups, [&](double now_s, std::span<const std::int16_t> out, double delay_s) {
      phase.heard(out);
      delay.heard(now_s, delay_s);
    });
    state.counters["jumps"] = phase.jumps();
    state.counters["dropouts"] = static_cast<double>(sim.feed().dropouts());
    state.counters["cuts"] = static_cast<double>(sim.feed().cuts());
    state.counters["returns"] = static_cast<double>(sim.feed().returns());
    state.counters["worst_off_ms"] = 1000 * delay.worst_s();
  }
}
BENCHMARK(BM_HourWithHiccups)
    ->ArgName("ppm")
    ->Arg(500)
    ->Arg(-500)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

namespace {

// A minute through the window's hand-over with the device pulling in bursts, as a sound server's
// graph asks for a quantum of 1024 (4 pulls) or 2048 frames (9 pulls) at 48000 Hz: the target it
// grows to, and the dropouts and jumps after the first second.
void BM_BurstsOfPulls(benchmark::State& state) {
  const int pulls = static_cast<int>(state.range(0));
  for (auto _ : state) {
    WindowSimulation sim(300, pulls);
    PhaseWatch phase;
    std::uint64_t dropouts_at_1_s = 0;
    sim.run(60.0, {}, [&](double now_s, std::span<const std::int16_t> out, double) {
      if (now_s < 1.0) {
        dropouts_at_1_s = sim.feed().dropouts();
      } else {
        phase.heard(out);
      }
    });
    state.counters["target_ms"] = sim.feed().target_frames() / 44.1;
    state.counters["least_ms"] = 1000 * sim.budget().target_s;
    state.counters["dropouts_first_s"] = static_cast<double>(dropouts_at_1_s);
    state.counters["dropouts_after"] = static_cast<double>(sim.feed().dropouts() - dropouts_at_1_s);
    state.counters["jumps"] = phase.jumps();
  }
}
BENCHMARK(BM_BurstsOfPulls)
    ->ArgName("pulls")
    ->Arg(1)
    ->Arg(4)
    ->Arg(9)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
