/*
 * Keeps the largest lateness and the largest burst in separate rings of one-second slots. Each
 * side's call also enters a zero for the other, so that old values there expire even while that
 * side is silent.
 */
#include "host/sound/fill_target.h"

#include <algorithm>
#include <cmath>

namespace vemko::host {

FillTarget::FillTarget(double least_s, double most_late_s)
    : least_s_(least_s), most_late_s_(std::max(0.0, most_late_s)) {}

void FillTarget::HeldMost::seen(double now_s, double value) {
  const auto second = static_cast<std::int64_t>(std::floor(now_s));
  Slot& slot = slots_[static_cast<std::size_t>(second) % slots_.size()];
  if (slot.second != second) slot = {second, 0.0};
  slot.most = std::max(slot.most, value);
  // The slots of the seconds that began less than kHold_s ago, this one's too.
  held_ = 0.0;
  // At second 10 the slots of 8, 9 and 10 count, so a value lasts between two and three seconds.
  for (const Slot& s : slots_) {
    if (s.second >= 0 && s.second <= second && static_cast<double>(second - s.second) < kHold_s) {
      held_ = std::max(held_, s.most);
    }
  }
}

void FillTarget::came(double now_s, double late_s) {
  late_.seen(now_s, late_s > most_late_s_ ? 0.0 : std::max(0.0, late_s));
  burst_.seen(now_s, 0.0);
}

void FillTarget::took(double now_s, double burst_s, double pull_s) {
  burst_.seen(now_s, std::clamp(burst_s - pull_s, 0.0, kMostBurst_s));
  late_.seen(now_s, 0.0);
}

}  // namespace vemko::host
