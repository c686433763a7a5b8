#pragma once
// Disc image files that a test writes for itself: raw sectors, WAV files, CUE sheets.

#include <sndfile.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "hardware/disc_image.h"
#include "support/temp_dir.h"

namespace vemko::testing {

inline constexpr int kTestSectorFrames = 588;

using Sector = std::array<float, hw::kSectorSamples>;

// One sector as the drive reads it, into samples that start as 99 (so an unwritten one shows).
inline Sector read_sector(hw::DiscImage& disc, std::int32_t sector) {
  Sector samples;
  samples.fill(99.0f);
  disc.read_audio_sector(sector, samples);
  return samples;
}

// A frame's value in a pattern file: the left sample says which sector and frame it is, the
// right is its negative, so that any sector read from the wrong place shows.
inline std::int16_t pattern_sample(std::int64_t sector, int frame) {
  return static_cast<std::int16_t>((sector * 37 + frame) % 30000 + 1);
}

// Raw little-endian (or big-endian) audio sectors, each frame from pattern_sample.
inline std::filesystem::path write_pattern_bin(const TempDir& dir, const std::string& name,
                                               int sectors, bool big_endian = false) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(sectors) * 2352);
  for (int s = 0; s < sectors; ++s) {
    for (int f = 0; f < kTestSectorFrames; ++f) {
      for (const int value : {int{pattern_sample(s, f)}, -int{pattern_sample(s, f)}}) {
        const auto word = static_cast<std::uint16_t>(value);
        const char low = static_cast<char>(word & 0xFF);
        const char high = static_cast<char>(word >> 8);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
      }
    }
  }
  return dir.write(name, bytes);
}

// An audio file (a libsndfile major format: SF_FORMAT_WAV, SF_FORMAT_FLAC, ...) of 16-bit stereo
// pattern sectors at 44100 Hz, its sectors numbered from first_pattern_sector, so that a sector
// read from another file or another place shows.
inline std::filesystem::path write_pattern_sound(const TempDir& dir, const std::string& name,
                                                 int major_format, int sectors,
                                                 std::int64_t first_pattern_sector = 0) {
  const auto path = dir.path() / name;
  std::filesystem::create_directories(path.parent_path());
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = major_format | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  std::vector<short> data;
  for (int s = 0; s < sectors; ++s) {
    for (int f = 0; f < kTestSectorFrames; ++f) {
      data.push_back(pattern_sample(first_pattern_sector + s, f));
      data.push_back(static_cast<short>(-pattern_sample(first_pattern_sector + s, f)));
    }
  }
  sf_writef_short(file, data.data(), static_cast<sf_count_t>(data.size() / 2));
  sf_close(file);
  return path;
}

// A 16-bit WAV file of `frames` frames, each channel's sample given by sample(frame, channel).
inline std::filesystem::path write_wav(const TempDir& dir, const std::string& name,
                                       std::int64_t frames, int channels, int rate_hz,
                                       const std::function<double(std::int64_t, int)>& sample) {
  const auto path = dir.path() / name;
  std::filesystem::create_directories(path.parent_path());
  SF_INFO info{};
  info.samplerate = rate_hz;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  std::vector<double> data(static_cast<std::size_t>(frames * channels));
  for (std::int64_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c)
      data[static_cast<std::size_t>(f * channels + c)] = sample(f, c);
  }
  sf_writef_double(file, data.data(), frames);
  sf_close(file);
  return path;
}

// A sine of `tone_hz` at amplitude 0.5 on both channels, at 44100 Hz.
inline double tone_sample(double tone_hz, std::int64_t frame) {
  return 0.5 * std::sin(2.0 * std::numbers::pi * tone_hz * static_cast<double>(frame) / 44100.0);
}

}  // namespace vemko::testing
