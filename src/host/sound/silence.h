#pragma once
// Silence, as the sound's hand-overs tell it: every sample of a block zero, in every channel. A
// block silent on one side and loud on the other is a sound.

#include <algorithm>
#include <cstdint>
#include <span>

namespace vemko::host {

inline bool is_silent(std::span<const std::int16_t> stereo) {
  return std::all_of(stereo.begin(), stereo.end(), [](std::int16_t v) { return v == 0; });
}

}  // namespace vemko::host
