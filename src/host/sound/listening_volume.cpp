/*
 * Keeps the percentage apart from the mute, so that unmuting brings back the same volume and a
 * step taken while muted counts from it.
 */
#include "host/sound/listening_volume.h"

#include <algorithm>

namespace vemko::host {

ListeningVolume::ListeningVolume(int percent, bool muted)
    : percent_(std::clamp(percent, 0, 100)), muted_(muted) {}

void ListeningVolume::lower() {
  muted_ = false;
  // Steps are cut short at the ends: 5 lowers to 0, which then raises to 10.
  percent_ = std::max(0, percent_ - kStepPercent);
}

void ListeningVolume::raise() {
  muted_ = false;
  percent_ = std::min(100, percent_ + kStepPercent);
}

void ListeningVolume::toggle_mute() { muted_ = !muted_; }

double ListeningVolume::gain() const {
  if (muted_) return 0.0;
  const double fraction = percent_ / 100.0;
  return fraction * fraction * fraction;
}

std::string ListeningVolume::describe() const {
  if (muted_) return "Sound muted";
  return "Volume " + std::to_string(percent_) + "%";
}

}  // namespace vemko::host
