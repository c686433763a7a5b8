#include "media/track_file.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>

namespace vemko::media {

void TrackFile::report_lost(std::int64_t sector) {
  if (lost_reported_) return;
  lost_reported_ = true;
  std::cerr << "vemko: the track file " << quoted_path(path_) << " no longer holds sector "
            << sector << " and those after it (cut short or removed); they play as silence\n";
}

namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;

// Raw sectors, as a BINARY (little-endian) or MOTOROLA (big-endian) file holds them.
class RawFile final : public TrackFile {
 public:
  RawFile(const std::filesystem::path& path, std::ifstream in, std::int64_t size_bytes,
          int sector_bytes, bool big_endian)
      : TrackFile(path),
        in_(std::move(in)),
        size_bytes_(size_bytes),
        sector_bytes_(sector_bytes),
        big_endian_(big_endian) {}

  std::int64_t sectors() const override {
    return (size_bytes_ + sector_bytes_ - 1) / sector_bytes_;
  }

  void read(std::int64_t sector, std::span<float, hw::kSectorSamples> samples) override {
    std::fill(samples.begin(), samples.end(), 0.0f);
    if (sector < 0 || sector >= sectors() || sector_bytes_ != hw::kAudioSectorBytes) return;
    const std::int64_t position = sector * hw::kAudioSectorBytes;
    const auto wanted = static_cast<std::streamsize>(
        std::min<std::int64_t>(hw::kAudioSectorBytes, size_bytes_ - position));
    if (position != next_position_) {
      in_.clear();
      in_.seekg(position);
    }
    in_.read(reinterpret_cast<char*>(bytes_.data()), wanted);
    const std::streamsize got = in_ ? wanted : in_.gcount();
    next_position_ = in_ ? position + wanted : -1;
    if (got < wanted) report_lost(sector);
    const int low = big_endian_ ? 1 : 0;
    for (std::streamsize i = 0; i + 1 < got; i += 2) {
      const auto value =
          static_cast<std::int16_t>(bytes_[static_cast<std::size_t>(i + low)] |
                                    (bytes_[static_cast<std::size_t>(i + 1 - low)] << 8));
      samples[static_cast<std::size_t>(i / 2)] = value * kSampleScale;
    }
  }

 private:
  std::ifstream in_;
  std::int64_t size_bytes_;  // when it was opened
  int sector_bytes_;
  bool big_endian_;
  std::int64_t next_position_ = -1;
  std::array<std::uint8_t, hw::kAudioSectorBytes> bytes_{};
};

}  // namespace

TrackFileOpening open_raw_track_file(const std::filesystem::path& path, int sector_bytes,
                                     bool big_endian, ShortLastSector short_last_sector) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const auto size_bytes = std::filesystem::file_size(path, ec);
  if (!in || ec) return {nullptr, "cannot open the track file " + quoted_path(path)};
  if (short_last_sector == ShortLastSector::kRefused &&
      size_bytes % static_cast<std::uintmax_t>(sector_bytes) != 0) {
    return {nullptr, "the track file " + quoted_path(path) + " is " + std::to_string(size_bytes) +
                         " bytes, not a whole number of " + std::to_string(sector_bytes) +
                         "-byte sectors"};
  }
  return {std::make_unique<RawFile>(path, std::move(in), static_cast<std::int64_t>(size_bytes),
                                    sector_bytes, big_endian),
          {}};
}

}  // namespace vemko::media
