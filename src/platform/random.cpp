#include "platform/random.h"

#include <cstdint>
#include <cstring>

namespace vemko::platform {

void Random::seed(float clock_reading) {
  // Every bit of the reading counts, so seeds a hundredth of a second apart give other sequences.
  // (memcpy rather than std::bit_cast, which the browser build's library lacks.)
  std::uint32_t bits = 0;
  std::memcpy(&bits, &clock_reading, sizeof bits);
  state_ = bits ^ 0x2545F491u;
  next();
}

float Random::next() {
  // A 32-bit linear congruential step; its top 24 bits make the fraction, which a float holds
  // exactly.
  state_ = state_ * 1664525u + 1013904223u;
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

}  // namespace vemko::platform
