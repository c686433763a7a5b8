#include "media/arriving_disc.h"

#include <algorithm>

namespace vemko::media {

ArrivingDisc::ArrivingDisc(std::vector<hw::DiscTrack> tracks, Arrival arrival, Waiting waiting)
    : tracks_(std::move(tracks)),
      arrival_(std::move(arrival)),
      waiting_(std::move(waiting)),
      arrivals_(tracks_.size()) {}

std::size_t ArrivingDisc::index_at(std::int32_t sector) const {
  const hw::DiscTrack* track = track_at(sector);
  return track == nullptr ? tracks_.size() : static_cast<std::size_t>(track - tracks_.data());
}

void ArrivingDisc::read_audio_sector(std::int32_t sector,
                                     std::span<float, hw::kSectorSamples> samples) {
  const std::size_t index = index_at(sector);
  if (index == tracks_.size() || !arrived(index)) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    return;
  }
  const TrackArrival& track = arrivals_[index];
  track.file->read(track.file_first_sector + (sector - tracks_[index].first_sector), samples);
}

bool ArrivingDisc::sector_ready(std::int32_t sector) {
  using State = TrackArrival::State;
  const std::size_t index = index_at(sector);
  if (index == tracks_.size()) return true;
  TrackArrival& track = arrivals_[index];
  const std::int64_t offset = sector - tracks_[index].first_sector;
  const auto ready = [&] {
    return track.state == State::kArrived || track.state == State::kNever ||
           (track.state == State::kArriving && offset < track.ready_sectors);
  };
  if (ready()) return true;
  TrackArrival answer = arrival_(index);
  // An arrival without its file is one that will not come after all.
  if ((answer.state == State::kArrived || answer.state == State::kArriving) && !answer.file) {
    answer.state = State::kNever;
  }
  if (answer.state != State::kComing) track = std::move(answer);
  if (ready()) return true;
  if (waiting_) waiting_(index);
  return false;
}

bool ArrivingDisc::arrived(std::size_t track) const {
  if (track >= arrivals_.size()) return false;
  const TrackArrival::State state = arrivals_[track].state;
  return state == TrackArrival::State::kArrived || state == TrackArrival::State::kArriving;
}

}  // namespace vemko::media
