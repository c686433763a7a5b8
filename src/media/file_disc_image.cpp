#include "media/file_disc_image.h"

#include <algorithm>

namespace vemko::media {

FileDiscImage::FileDiscImage(std::vector<std::unique_ptr<TrackFile>> files,
                             std::vector<Layout> layout)
    : files_(std::move(files)), layout_(std::move(layout)) {
  for (const Layout& entry : layout_) tracks_.push_back(entry.track);
}

void FileDiscImage::read_audio_sector(std::int32_t sector,
                                      std::span<float, hw::kSectorSamples> samples) {
  const hw::DiscTrack* track = track_at(sector);
  if (track == nullptr) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    return;
  }
  const Layout& entry = layout_[static_cast<std::size_t>(track - tracks_.data())];
  const std::int32_t into_track = sector - entry.track.first_sector;
  if (into_track < entry.silent_sectors) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    return;
  }
  files_[static_cast<std::size_t>(entry.file)]->read(
      entry.file_first_sector + (into_track - entry.silent_sectors), samples);
}

}  // namespace vemko::media
