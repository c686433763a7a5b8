#pragma once
// A compact disc held as an image: a CUE sheet and the files its tracks lie in.
//
// Files (the CUE sheet's FILE lines, relative to the sheet's folder)
//   BINARY    raw sectors, 2352 bytes each for audio: 588 frames of 16-bit little-endian stereo
//             (data tracks in the sector size of their mode: 2048, 2336, 2352, ...)
//   MOTOROLA  the same with big-endian samples
//   any other type (WAVE, FLAC, OGG, MP3, AIFF, ...): an audio file that libsndfile reads, 44100
//   Hz,
//             mono or stereo; its last sector is filled up with silence
// Addresses
//   Sectors are HSG numbers, 75 to the second: sector 0 is the first track's INDEX 01, which a
//   player shows as 00:02:00 (the 150 sectors before it are the lead-in). Each track runs from
//   its pregap (a PREGAP of silence, or the file's INDEX 00 .. INDEX 01 stretch) to the next
//   track's pregap; the first track's pregap lies before sector 0. The lead-out follows the last
//   track's last sector.
//
// Opening reads the whole sheet and checks every file, so that a bad image is refused at once
// with one line of reason rather than found out while music plays. Reading is done on the
// caller's thread, sector by sector, from files kept open.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vemko::hw {

inline constexpr int kSectorFrames = 588;
inline constexpr int kSectorSamples = 2 * kSectorFrames;
inline constexpr int kAudioSectorBytes = 2352;
inline constexpr int kSectorsPerSecond = 75;
inline constexpr int kSectorsPerMinute = 60 * kSectorsPerSecond;
// Red Book 00:02:00, the address of HSG sector 0.
inline constexpr std::int32_t kLeadInSectors = 150;
// The last address a minute-second-frame triple can name on a disc, 99:59:74.
inline constexpr std::int32_t kLastRedBookSector = 100 * kSectorsPerMinute - 1 - kLeadInSectors;

// A Red Book address: minute, second, frame.
struct Msf {
  int minute;
  int second;
  int frame;
  friend bool operator==(const Msf&, const Msf&) = default;
};

// The Red Book address of an HSG sector (sector + 150 frames).
constexpr Msf msf_of_sector(std::int32_t sector) {
  const std::int32_t frames = sector + kLeadInSectors;
  return {frames / kSectorsPerMinute, (frames / kSectorsPerSecond) % 60,
          frames % kSectorsPerSecond};
}
// The HSG sector of a Red Book address.
constexpr std::int32_t sector_of_msf(Msf msf) {
  return msf.minute * kSectorsPerMinute + msf.second * kSectorsPerSecond + msf.frame -
         kLeadInSectors;
}

struct DiscTrack {
  int number;                 // as the sheet numbers it, 1..99
  bool audio;                 // false for a data track
  std::int32_t first_sector;  // its pregap's first sector
  std::int32_t start_sector;  // INDEX 01
  std::int32_t end_sector;    // one past its last sector: the next track's first, or the lead-out
};

class DiscImage;

// A disc image, or the reason why there is none.
struct DiscOpening {
  std::unique_ptr<DiscImage> disc;
  std::string error;  // one line, when disc is null
};

// Reads a CUE sheet and opens every file it names.
DiscOpening open_disc_image(const std::filesystem::path& cue_path);

// A disc table: the tracks of a disc image, written beside one BINARY file that holds every
// sector of the disc from the first track's pregap to the lead-out, so that a player with no CUE
// reader and no audio decoders (the web build) plays the very same disc. Text, one item a line:
//   vemko-disc-table 1
//   file NAME                              the raw file, 2352-byte sectors, beside the table
//   track NUMBER audio|data FIRST START END  sectors as DiscTrack gives them, in order
// Opening checks that the tracks follow each other from sector 0 and fit in the file.
DiscOpening open_disc_table(const std::filesystem::path& table_path);

// Writes every sector of the disc into bin_path (data sectors as zeros) and its tracks into
// table_path, naming bin_path by its file name; an error line, or empty when both are written.
std::string write_disc_table(DiscImage& disc, const std::filesystem::path& table_path,
                             const std::filesystem::path& bin_path);

class DiscImage {
 public:
  class TrackFile;
  // What open_disc_image builds: the tracks in order, each with its file, where in the file the
  // track begins, and how many sectors of silence (PREGAP) come before that.
  struct Layout {
    DiscTrack track;
    int file;  // index into files
    std::int64_t file_first_sector;
    std::int32_t silent_sectors;
  };
  DiscImage(std::vector<std::unique_ptr<TrackFile>> files, std::vector<Layout> layout);
  ~DiscImage();
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;

  // The tracks, in the order of their sectors.
  const std::vector<DiscTrack>& tracks() const { return tracks_; }
  // The lead-out's sector: the number of sectors from sector 0 to the end of the disc.
  std::int32_t lead_out_sector() const { return tracks_.back().end_sector; }
  // The track that holds a sector, or null outside every track.
  const DiscTrack* track_at(std::int32_t sector) const;
  // One sector of audio as stereo frames, full scale -1..1: silence in a PREGAP, past the end of
  // a file or outside the disc.
  void read_audio_sector(std::int32_t sector, std::span<float, kSectorSamples> samples);

 private:
  int layout_index_at(std::int32_t sector) const;

  std::vector<std::unique_ptr<TrackFile>> files_;
  std::vector<Layout> layout_;
  std::vector<DiscTrack> tracks_;
};

}  // namespace vemko::hw
