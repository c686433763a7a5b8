// The disc loader over any CUE sheet, beside track files of every kind it takes (raw audio
// sectors in either byte order, data sectors, WAV in stereo and mono, a file of no whole
// sector). A disc it opens goes into the drive: the game plays it from its start, and every
// track's edges are read.

#include <sndfile.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cdaudio/cd_requests.h"
#include "fuzz_game.h"
#include "hardware/disc_image.h"
#include "media/cue_sheet.h"

namespace {

namespace fs = std::filesystem;
using vemko::fuzz::write_game_file;

constexpr int kTrackSectors = 3;
constexpr double kPlay_s = 0.2;

void WriteWav(const fs::path& path, int channels, int rate_hz, int frames) {
  SF_INFO info{};
  info.samplerate = rate_hz;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return;
  std::vector<short> samples(static_cast<std::size_t>(frames * channels));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>(i * 97);
  sf_writef_short(file, samples.data(), frames);
  sf_close(file);
}

// The track files, written once: the names the seed sheets use.
void WriteTrackFiles() {
  std::string audio(static_cast<std::size_t>(kTrackSectors) * vemko::hw::kAudioSectorBytes, '\0');
  for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = static_cast<char>(i * 31);
  write_game_file("disc/audio.bin", audio);
  write_game_file("disc/audio.raw", audio);
  write_game_file("disc/data.bin", std::string(2 * 2048, '\x5A'));
  write_game_file("disc/odd.bin", std::string(1000, '\x01'));
  const fs::path folder = vemko::fuzz::game_root() / "disc";
  WriteWav(folder / "stereo.wav", 2, 44100, 2000);
  WriteWav(folder / "mono.wav", 1, 44100, 700);
  WriteWav(folder / "slow.wav", 2, 22050, 500);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  static const bool files_written = [] {
    WriteTrackFiles();
    return true;
  }();
  (void)files_written;
  const fs::path sheet = write_game_file("disc/fuzz.cue", fuzz::as_text(data, size));
  media::DiscOpening opening = media::open_disc_image(sheet);
  if (!opening.disc) {
    // The one line of reason the host shows.
    fuzz::require_one_clear_line(opening.error);
    return 0;
  }
  std::array<float, hw::kSectorSamples> samples{};
  for (const hw::DiscTrack& track : opening.disc->tracks()) {
    for (const std::int32_t sector : {track.first_sector - 1, track.first_sector,
                                      track.start_sector, track.end_sector - 1, track.end_sector}) {
      opening.disc->read_audio_sector(sector, samples);
      opening.disc->track_at(sector);
    }
  }
  fuzz::FuzzGame run;
  run.machine.cd_drive().insert(std::move(opening.disc));
  fuzz::run_game([&] {
    PlayCdAudio(run.game);
    run.machine.advance_to(run.clock.now_s() + kPlay_s);
    ResetCdDrive(run.game);
  });
  return 0;
}
