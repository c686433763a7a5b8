#pragma once
// The game's pseudo-random numbers: uniform in [0, 1), a sequence fixed by its seed.

#include <cstdint>

namespace vemko::platform {

class Random {
 public:
  // Fixes the sequence from a clock reading (seconds since midnight, fraction included).
  void seed(float clock_reading);
  // The next number of the sequence, 0 <= r < 1.
  float next();

 private:
  std::uint32_t state_ = 0x2545F491u;
};

}  // namespace vemko::platform
