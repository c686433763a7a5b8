#include "media/arriving_disc.h"

#include <algorithm>

namespace vemko::media {

ArrivingDisc::ArrivingDisc(std::vector<hw::DiscTrack> tracks, Arrival arrival)
    : tracks_(std::move(tracks)), arrival_(std::move(arrival)) {}

void ArrivingDisc::read_audio_sector(std::int32_t sector,
                                     std::span<float, hw::kSectorSamples> samples) {
  if (disc_) {
    disc_->read_audio_sector(sector, samples);
  } else {
    std::fill(samples.begin(), samples.end(), 0.0f);
  }
}

bool ArrivingDisc::sector_ready(std::int32_t sector) {
  if (!disc_) {
    disc_ = arrival_();
    if (!disc_) return false;
    arrival_ = nullptr;
  }
  return disc_->sector_ready(sector);
}

}  // namespace vemko::media
