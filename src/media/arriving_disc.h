#pragma once
// A disc whose tracks are known before its sectors are: the page's disc, whose table comes with
// the game and whose sectors are fetched while the game already runs. Until they have arrived no
// sector is ready and every sector reads as silence; a drive playing it waits as it spins up.
// Once the arrival gives the disc, the sectors are that disc's.

#include <functional>
#include <memory>
#include <vector>

#include "hardware/disc_image.h"

namespace vemko::media {

class ArrivingDisc final : public hw::DiscImage {
 public:
  // The disc once it has arrived, or null while it has not. Asked again each time a sector's
  // readiness is, until it gives one; the disc it gives has the same tracks.
  using Arrival = std::function<std::unique_ptr<hw::DiscImage>()>;

  ArrivingDisc(std::vector<hw::DiscTrack> tracks, Arrival arrival);

  const std::vector<hw::DiscTrack>& tracks() const override { return tracks_; }
  void read_audio_sector(std::int32_t sector,
                         std::span<float, hw::kSectorSamples> samples) override;
  bool sector_ready(std::int32_t sector) override;

  bool arrived() const { return disc_ != nullptr; }

 private:
  std::vector<hw::DiscTrack> tracks_;
  Arrival arrival_;
  std::unique_ptr<hw::DiscImage> disc_;
};

}  // namespace vemko::media
