#pragma once
// One file of a disc image, read a sector at a time, and the raw sector files that both a CUE
// sheet and a disc table name.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "hardware/disc_image.h"
#include "media/printable_text.h"

namespace vemko::media {

class TrackFile {
 public:
  TrackFile() = default;
  virtual ~TrackFile() = default;
  TrackFile(const TrackFile&) = delete;
  TrackFile& operator=(const TrackFile&) = delete;
  // Sectors in the file, of the size that its tracks use.
  virtual std::int64_t sectors() const = 0;
  // Fills `samples` with the audio of one sector; silence where the file has none.
  virtual void read(std::int64_t sector, std::span<float, hw::kSectorSamples> samples) = 0;
};

struct TrackFileOpening {
  std::unique_ptr<TrackFile> file;
  std::string error;  // one line, when file is null
};

// What to do with a raw file whose size is not a whole number of sectors.
enum class ShortLastSector {
  kRefused,  // the file is damaged: refused
  kPadded,   // the last sector is filled up with silence, as players do with ripped BINs
};

// A file of raw sectors: BINARY (little-endian samples) or MOTOROLA (big-endian), of
// sector_bytes each; refused when it cannot be opened.
TrackFileOpening open_raw_track_file(const std::filesystem::path& path, int sector_bytes,
                                     bool big_endian, ShortLastSector short_last_sector);

// A path as the reasons quote it. A sheet's file name can hold any byte, line ends included; the
// reason stays one line.
inline std::string quoted_path(const std::filesystem::path& path) {
  return "\"" + printable_text(path.string()) + "\"";
}

}  // namespace vemko::media
