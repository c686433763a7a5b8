#pragma once
// Sound files written through libsndfile.
//
//   samples  WAV, 8-bit unsigned mono at 11025 Hz, the plain 44-byte header: the game takes its
//            samples from byte 44 on and never plays the file's last 700 bytes
//   music    FLAC, 16-bit stereo at 44100 Hz, for the tracks of the demo disc

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vemko::tools {

inline constexpr int kSampleRate_hz = 11025;
inline constexpr int kWavHeaderBytes = 44;
inline constexpr int kUnplayedTailBytes = 700;
inline constexpr int kCdRate_hz = 44100;

// Each sample -1..1 becomes an unsigned byte. The error is empty on success.
std::string write_sample_wav(const std::filesystem::path& path, std::span<const float> samples);
// Interleaved left, right, each -1..1. The error is empty on success.
std::string write_music_flac(const std::filesystem::path& path, std::span<const float> stereo);

}  // namespace vemko::tools
