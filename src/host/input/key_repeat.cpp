#include "host/input/key_repeat.h"

#include <cmath>

namespace vemko::host {

namespace {

// The BIOS buffer holds 15 keys: more repeats at once than that could never all be read.
constexpr int kMostRepeatsAtOnce = 15;
constexpr double kRepeatPeriod_s = 1.0 / kTypematicRate_hz;

}  // namespace

hw::BiosKey KeyRepeat::press(Input input, hw::BiosKey key, double now_s) {
  held_ = Held{input, key, now_s + kTypematicDelay_s};
  return key;
}

void KeyRepeat::release(Input input) {
  if (held_ && held_->input == input) held_.reset();
}

std::vector<hw::BiosKey> KeyRepeat::due(double now_s) {
  std::vector<hw::BiosKey> keys;
  if (!held_ || now_s < held_->next_s) return keys;
  const double missed = std::floor((now_s - held_->next_s) / kRepeatPeriod_s) + 1;
  const int count = missed >= kMostRepeatsAtOnce ? kMostRepeatsAtOnce : static_cast<int>(missed);
  keys.assign(static_cast<std::size_t>(count), held_->key);
  // The grid stays where the press put it, whatever was dropped.
  held_->next_s += missed * kRepeatPeriod_s;
  return keys;
}

std::optional<double> KeyRepeat::next_s() const {
  if (!held_) return std::nullopt;
  return held_->next_s;
}

}  // namespace vemko::host
