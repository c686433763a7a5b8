#pragma once
// A linear gain for each side of a stereo signal, as the audio mixer applies it to a source.

namespace vemko::hw {

struct StereoGain {
  float left = 1.0f;
  float right = 1.0f;
};

}  // namespace vemko::hw
