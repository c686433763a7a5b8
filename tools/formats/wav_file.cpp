#include "formats/wav_file.h"

#include <sndfile.h>

#include <memory>

namespace vemko::tools {

namespace {

struct SndCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};

std::string write_sound(const std::filesystem::path& path, int format, int channels, int rate_hz,
                        std::span<const float> samples) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  SF_INFO info{};
  info.samplerate = rate_hz;
  info.channels = channels;
  info.format = format;
  std::unique_ptr<SNDFILE, SndCloser> file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) return path.string() + ": " + sf_strerror(nullptr);
  // Full-scale floats clip rather than wrap.
  sf_command(file.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
  if (sf_writef_float(file.get(), samples.data(), frames) != frames) {
    return path.string() + ": " + sf_strerror(file.get());
  }
  return {};
}

}  // namespace

std::string write_sample_wav(const std::filesystem::path& path, std::span<const float> samples) {
  return write_sound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, kSampleRate_hz, samples);
}

std::string write_music_flac(const std::filesystem::path& path, std::span<const float> stereo) {
  return write_sound(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, kCdRate_hz, stereo);
}

}  // namespace vemko::tools
