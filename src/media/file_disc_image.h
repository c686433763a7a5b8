#pragma once
// A disc image laid over its files: the tracks in order, each in one of the image's track files,
// as a CUE sheet (cue_sheet.h) or a disc table (disc_table.h) lays them out.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hardware/disc_image.h"
#include "media/track_file.h"

namespace vemko::media {

// A disc image, or the reason why there is none.
struct DiscOpening {
  std::unique_ptr<hw::DiscImage> disc;
  std::string error;  // one line, when disc is null
};

class FileDiscImage final : public hw::DiscImage {
 public:
  // Where a track lies: its file, where in the file the track begins, and how many sectors of
  // silence (PREGAP) come before that.
  struct Layout {
    hw::DiscTrack track;
    int file;  // index into files
    std::int64_t file_first_sector;
    std::int32_t silent_sectors;
  };
  FileDiscImage(std::vector<std::unique_ptr<TrackFile>> files, std::vector<Layout> layout);

  const std::vector<hw::DiscTrack>& tracks() const override { return tracks_; }
  void read_audio_sector(std::int32_t sector,
                         std::span<float, hw::kSectorSamples> samples) override;

 private:
  std::vector<std::unique_ptr<TrackFile>> files_;
  std::vector<Layout> layout_;  // in the order of tracks_
  std::vector<hw::DiscTrack> tracks_;
};

}  // namespace vemko::media
