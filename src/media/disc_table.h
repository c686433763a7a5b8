#pragma once
// A disc table: the tracks of a disc image, written beside one BINARY file that holds every
// sector of the disc from the first track's pregap to the lead-out, so that a player with no CUE
// reader and no audio decoders (the web build) plays the very same disc. Text, one item a line:
//   vemko-disc-table 1
//   file NAME                              the raw file, 2352-byte sectors, beside the table
//   track NUMBER audio|data FIRST START END  sectors as DiscTrack gives them, in order
// Opening checks that the tracks follow each other from sector 0 and fit in the file.

#include <filesystem>
#include <string>
#include <vector>

#include "hardware/disc_image.h"
#include "media/file_disc_image.h"

namespace vemko::media {

DiscOpening open_disc_table(const std::filesystem::path& table_path);

// A disc table's own lines, without its file: the tracks, checked as opening checks them, and
// the file's name; or the reason why not (tracks empty).
struct DiscTableLines {
  std::vector<hw::DiscTrack> tracks;
  std::string file_name;
  std::string error;
};
DiscTableLines read_disc_table(const std::filesystem::path& table_path);

// Writes every sector of the disc into bin_path (data sectors as zeros) and its tracks into
// table_path, naming bin_path by its file name; an error line, or empty when both are written.
std::string write_disc_table(hw::DiscImage& disc, const std::filesystem::path& table_path,
                             const std::filesystem::path& bin_path);

}  // namespace vemko::media
