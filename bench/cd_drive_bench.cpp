// The cost of a second of CD music: the drive rendering in 10 ms steps from a BIN track and from
// a WAV track (decoded by libsndfile as it plays). Divide the time by one second for the share of
// a core.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "hardware/cd_drive.h"
#include "hardware/disc_image.h"
#include "hardware/memory.h"
#include "media/cue_sheet.h"
#include "support/temp_dir.h"

namespace {

using namespace vemko::hw;
namespace fs = std::filesystem;

constexpr int kSeconds = 20;
constexpr int kStepFrames = 441;  // 10 ms

// A folder with one disc of a 1 kHz tone as BIN and one as WAV.
struct Discs {
  Discs() {
    const std::int64_t frames = std::int64_t{kSeconds} * 44100;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(2 * frames));
    for (std::int64_t f = 0; f < frames; ++f) {
      const auto v = static_cast<std::int16_t>(
          16000 * std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(f) / 44100.0));
      samples[static_cast<std::size_t>(2 * f)] = v;
      samples[static_cast<std::size_t>(2 * f + 1)] = v;
    }
    std::ofstream(dir / "tone.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * 2));
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* wav = sf_open((dir / "tone.wav").c_str(), SFM_WRITE, &info);
    sf_writef_short(wav, samples.data(), frames);
    sf_close(wav);
    std::ofstream(dir / "bin.cue")
        << "FILE tone.bin BINARY\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n";
    std::ofstream(dir / "wav.cue") << "FILE tone.wav WAVE\n TRACK 01 AUDIO\n  INDEX 01 00:00:00\n";
  }
  vemko::testing::TempDir folder;
  const fs::path& dir = folder.path();
};

void play_request(Memory& memory) {
  // Play from sector 0 for the whole disc, HSG addressing, header at 0x1000:0.
  const std::uint32_t header = linear_address(0x1000, 0);
  for (std::uint32_t i = 0; i < 22; ++i) memory.write8(header + i, 0);
  memory.write8(header + 0, 12);
  memory.write8(header + 2, kCommandPlayAudio);
  memory.write16(header + 18, kSeconds * kSectorsPerSecond);
}

void render_second(benchmark::State& state, const char* cue) {
  static Discs discs;
  Memory memory;
  CdDrive drive(memory);
  vemko::media::DiscOpening opening = vemko::media::open_disc_image(discs.dir / cue);
  if (!opening.disc) {
    state.SkipWithError(opening.error.c_str());
    return;
  }
  drive.insert(std::move(opening.disc));
  std::vector<float> stereo(2 * kStepFrames);
  for (auto _ : state) {
    state.PauseTiming();
    play_request(memory);
    drive.handle_request(0x1000, 0);
    state.ResumeTiming();
    for (int step = 0; step < 100; ++step) {
      std::fill(stereo.begin(), stereo.end(), 0.0f);
      drive.render(stereo);
    }
    benchmark::DoNotOptimize(stereo.data());
  }
}

void BM_CdSecondFromBin(benchmark::State& state) { render_second(state, "bin.cue"); }
void BM_CdSecondFromWav(benchmark::State& state) { render_second(state, "wav.cue"); }
BENCHMARK(BM_CdSecondFromBin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CdSecondFromWav)->Unit(benchmark::kMicrosecond);

}  // namespace
