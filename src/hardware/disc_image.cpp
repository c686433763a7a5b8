/*
 * Finds the track holding a sector by binary search, which relies on tracks() being in sector
 * order.
 */
#include "hardware/disc_image.h"

#include <algorithm>

namespace vemko::hw {

const DiscTrack* DiscImage::track_at(std::int32_t sector) const {
  const std::vector<DiscTrack>& all = tracks();
  const auto after = std::upper_bound(
      all.begin(), all.end(), sector,
      [](std::int32_t s, const DiscTrack& track) { return s < track.first_sector; });
  if (after == all.begin()) return nullptr;
  const DiscTrack& track = *(after - 1);
  // end_sector is exclusive: the lead-out's own sector gives null.
  return sector < track.end_sector ? &track : nullptr;
}

}  // namespace vemko::hw
