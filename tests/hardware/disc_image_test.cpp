/*
 * Checks both directions of the conversion between minute, second, frame addresses and sectors:
 * (minutes * 60 + seconds) * 75 + frames - 150, so 1:02:00 gives 4650 - 150 = 4500.
 */
#include "hardware/disc_image.h"

#include <gtest/gtest.h>

namespace vemko::hw {
namespace {

TEST(DiscAddressTest, RedBookAddressesAndHsgSectors) {
  struct Case {
    Msf msf;
    std::int32_t sector;
  };
  const Case cases[] = {
      {{60, 0, 0}, 269850}, {{74, 33, 12}, 335337}, {{0, 2, 0}, 0},
      {{0, 2, 1}, 1},       {{0, 3, 0}, 75},        {{1, 2, 0}, 4500},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sector_of_msf(c.msf), c.sector);
    EXPECT_EQ(msf_of_sector(c.sector), c.msf);
  }
}

}  // namespace
}  // namespace vemko::hw
