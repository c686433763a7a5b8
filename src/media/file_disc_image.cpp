#include "media/file_disc_image.h"

#include <algorithm>

namespace vemko::media {

FileDiscImage::FileDiscImage(std::vector<std::unique_ptr<TrackFile>> files,
                             std::vector<hw::DiscTrack> tracks, std::vector<Stretch> stretches)
    : files_(std::move(files)), tracks_(std::move(tracks)), stretches_(std::move(stretches)) {}

void FileDiscImage::read_audio_sector(std::int32_t sector,
                                      std::span<float, hw::kSectorSamples> samples) {
  // The last stretch that begins at or before the sector.
  const auto after = std::upper_bound(
      stretches_.begin(), stretches_.end(), sector,
      [](std::int32_t s, const Stretch& stretch) { return s < stretch.first_sector; });
  if (after == stretches_.begin() || track_at(sector) == nullptr) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    return;
  }
  const Stretch& stretch = *(after - 1);
  const std::int32_t into = sector - stretch.first_sector;
  if (into >= stretch.sectors) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    return;
  }
  files_[static_cast<std::size_t>(stretch.file)]->read(stretch.file_first_sector + into, samples);
}

}  // namespace vemko::media
