#pragma once
// A compact disc as the drive sees it: its tracks and the audio of its sectors. Where the sectors
// come from (a CUE sheet and its files, a disc table) is for media/ to say.
//
// Addresses
//   Sectors are HSG numbers, 75 to the second: sector 0 is the first track's INDEX 01, which a
//   player shows as 00:02:00 (the 150 sectors before it are the lead-in). Each track runs from
//   its pregap (silence, or audio before its INDEX 01) to the next track's pregap; the first
//   track's pregap lies before sector 0. The lead-out follows the last track's last sector.
// Reading is done on the caller's thread, sector by sector.

#include <cstdint>
#include <span>
#include <vector>

namespace vemko::hw {

inline constexpr int kSectorFrames = 588;
inline constexpr int kSectorSamples = 2 * kSectorFrames;
// An audio sector as a disc holds it: 588 frames of 16-bit stereo.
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

class DiscImage {
 public:
  DiscImage() = default;
  virtual ~DiscImage() = default;
  DiscImage(const DiscImage&) = delete;
  DiscImage& operator=(const DiscImage&) = delete;

  // The tracks, in the order of their sectors; there is at least one.
  virtual const std::vector<DiscTrack>& tracks() const = 0;
  // One sector of audio as stereo frames, full scale -1..1: silence in a PREGAP, past the end of
  // a file or outside the disc.
  virtual void read_audio_sector(std::int32_t sector, std::span<float, kSectorSamples> samples) = 0;
  // Whether a sector's audio is there to be read. A disc whose sectors come after its tracks
  // (the page's, fetched while the game already runs) says no until they do; a drive then waits
  // on the sector as a drive spinning up.
  virtual bool sector_ready(std::int32_t /*sector*/) { return true; }

  // The lead-out's sector: the number of sectors from sector 0 to the end of the disc.
  std::int32_t lead_out_sector() const { return tracks().back().end_sector; }
  // The track that holds a sector, or null outside every track.
  const DiscTrack* track_at(std::int32_t sector) const;
};

}  // namespace vemko::hw
