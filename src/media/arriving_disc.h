#pragma once
// A disc whose tracks are known before their sectors are: the page's disc, whose table comes with
// the game and whose tracks are fetched one by one while the game already runs. A track's
// sectors are not ready until that track has arrived, and read as silence; a drive playing into
// it waits as it spins up, and starts once the track is there, where it was asked to. A track
// may arrive in parts, from its start on (its first part decoded while the rest is still on its
// way): the sectors that have come are ready, and a drive that reaches the end of what has come
// waits there for the next part. A track that will never come (it could not be fetched, or it is
// a data track) is silence, ready at once, so that the drive plays on past it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "hardware/disc_image.h"
#include "media/track_file.h"

namespace vemko::media {

class ArrivingDisc final : public hw::DiscImage {
 public:
  // What has become of one track.
  struct TrackArrival {
    enum class State {
      kComing,    // not yet
      kArriving,  // its first ready_sectors in file, the rest still coming
      kArrived,   // in file, its first sector at the file's file_first_sector
      kNever,     // it will not come: silence
    };
    State state = State::kComing;
    std::unique_ptr<TrackFile> file;
    std::int64_t file_first_sector = 0;
    std::int64_t ready_sectors = 0;  // kArriving: the sectors from the track's start that came
  };
  // Asked for a track (its index in the tracks) each time the readiness of one of its sectors
  // is, while the track is coming or that sector is past the part that came; an answer of
  // kComing for a track that had a part leaves that part as it was.
  using Arrival = std::function<TrackArrival(std::size_t track)>;
  // Told of the track (its index) each time a sector of it is asked for and is not ready: the
  // drive waits for it.
  using Waiting = std::function<void(std::size_t track)>;

  ArrivingDisc(std::vector<hw::DiscTrack> tracks, Arrival arrival, Waiting waiting = {});

  const std::vector<hw::DiscTrack>& tracks() const override { return tracks_; }
  void read_audio_sector(std::int32_t sector,
                         std::span<float, hw::kSectorSamples> samples) override;
  bool sector_ready(std::int32_t sector) override;

  // Whether the track (its index) has arrived in a file, whole or a part of it.
  bool arrived(std::size_t track) const;

 private:
  // The index of the track that holds the sector; tracks_.size() outside every track.
  std::size_t index_at(std::int32_t sector) const;

  std::vector<hw::DiscTrack> tracks_;
  Arrival arrival_;
  Waiting waiting_;
  std::vector<TrackArrival> arrivals_;
};

}  // namespace vemko::media
