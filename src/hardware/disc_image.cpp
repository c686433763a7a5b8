#include "hardware/disc_image.h"

#include <algorithm>
#include <fstream>

#include "hardware/disc_track_file.h"

namespace vemko::hw {

namespace {

constexpr float kSampleScale = 1.0f / 32768.0f;

// Raw sectors, as a BINARY (little-endian) or MOTOROLA (big-endian) file holds them.
class RawFile final : public DiscImage::TrackFile {
 public:
  RawFile(std::ifstream in, std::int64_t sectors, int sector_bytes, bool big_endian)
      : in_(std::move(in)),
        sectors_(sectors),
        sector_bytes_(sector_bytes),
        big_endian_(big_endian) {}

  std::int64_t sectors() const override { return sectors_; }

  void read(std::int64_t sector, std::span<float, kSectorSamples> samples) override {
    std::fill(samples.begin(), samples.end(), 0.0f);
    if (sector < 0 || sector >= sectors_ || sector_bytes_ != kAudioSectorBytes) return;
    const std::int64_t position = sector * kAudioSectorBytes;
    if (position != next_position_) {
      in_.clear();
      in_.seekg(position);
    }
    in_.read(reinterpret_cast<char*>(bytes_.data()), kAudioSectorBytes);
    const std::streamsize got = in_ ? kAudioSectorBytes : in_.gcount();
    next_position_ = in_ ? position + kAudioSectorBytes : -1;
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
  std::int64_t sectors_;
  int sector_bytes_;
  bool big_endian_;
  std::int64_t next_position_ = -1;
  std::array<std::uint8_t, kAudioSectorBytes> bytes_{};
};

}  // namespace

TrackFileOpening open_raw_track_file(const std::filesystem::path& path, int sector_bytes,
                                     bool big_endian) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const auto size_bytes = std::filesystem::file_size(path, ec);
  if (!in || ec) return {nullptr, "cannot open the track file " + quoted_path(path)};
  if (size_bytes % static_cast<std::uintmax_t>(sector_bytes) != 0) {
    return {nullptr, "the track file " + quoted_path(path) + " is " + std::to_string(size_bytes) +
                         " bytes, not a whole number of " + std::to_string(sector_bytes) +
                         "-byte sectors"};
  }
  const auto sectors =
      static_cast<std::int64_t>(size_bytes / static_cast<std::uintmax_t>(sector_bytes));
  return {std::make_unique<RawFile>(std::move(in), sectors, sector_bytes, big_endian), {}};
}

DiscImage::DiscImage(std::vector<std::unique_ptr<TrackFile>> files, std::vector<Layout> layout)
    : files_(std::move(files)), layout_(std::move(layout)) {
  for (const Layout& entry : layout_) tracks_.push_back(entry.track);
}

DiscImage::~DiscImage() = default;

int DiscImage::layout_index_at(std::int32_t sector) const {
  const auto after = std::upper_bound(
      layout_.begin(), layout_.end(), sector,
      [](std::int32_t s, const Layout& entry) { return s < entry.track.first_sector; });
  if (after == layout_.begin()) return -1;
  const auto index = static_cast<int>(after - layout_.begin()) - 1;
  return sector < layout_[static_cast<std::size_t>(index)].track.end_sector ? index : -1;
}

const DiscTrack* DiscImage::track_at(std::int32_t sector) const {
  const int index = layout_index_at(sector);
  return index < 0 ? nullptr : &tracks_[static_cast<std::size_t>(index)];
}

void DiscImage::read_audio_sector(std::int32_t sector, std::span<float, kSectorSamples> samples) {
  const int index = layout_index_at(sector);
  if (index < 0) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    return;
  }
  const Layout& entry = layout_[static_cast<std::size_t>(index)];
  const std::int32_t into_track = sector - entry.track.first_sector;
  if (into_track < entry.silent_sectors) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    return;
  }
  files_[static_cast<std::size_t>(entry.file)]->read(
      entry.file_first_sector + (into_track - entry.silent_sectors), samples);
}

}  // namespace vemko::hw
