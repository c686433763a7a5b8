/*
 * Checks that a range of ports is mapped as a whole or not at all, that its handlers receive
 * offsets from the range's start, and that unmapped ports read 0xFF.
 */
#include "hardware/port_bus.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemko::hw {
namespace {

TEST(PortBusTest, RangeHandlersAreToldTheOffsetAndUnmapTogether) {
  PortBus bus;
  std::vector<std::pair<std::uint16_t, std::uint8_t>> written;
  {
    auto mapping = bus.map_range(
        0x220, 16, [](std::uint16_t offset) { return static_cast<std::uint8_t>(0x10 + offset); },
        [&](std::uint16_t offset, std::uint8_t v) { written.emplace_back(offset, v); });
    ASSERT_TRUE(mapping.mapped());
    EXPECT_EQ(bus.in(0x220), 0x10);
    EXPECT_EQ(bus.in(0x22E), 0x1E);
    EXPECT_EQ(bus.in(0x230), 0xFF);  // one past the range
    bus.out(0x226, 1);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, 6);
    EXPECT_EQ(written[0].second, 1);
  }
  // The mapping object went out of scope with the block, and that alone released its ports.
  EXPECT_EQ(bus.in(0x22E), 0xFF);
}

TEST(PortBusTest, ARangeOverlappingAMappedPortMapsNothing) {
  PortBus bus;
  auto single = bus.map(
      0x05, [] { return std::uint8_t{7}; }, nullptr);
  auto range = bus.map_range(
      0x00, 8, [](std::uint16_t) { return std::uint8_t{1}; }, nullptr);
  // Ports 0 to 7 include the taken port 5, so even the free ones stay unmapped.
  EXPECT_FALSE(range.mapped());
  EXPECT_EQ(bus.in(0x00), 0xFF);
  EXPECT_EQ(bus.in(0x05), 7);
  EXPECT_FALSE(bus.map_range(0xFFF8, 9, nullptr, nullptr).mapped());  // would run past 0xFFFF
}

}  // namespace
}  // namespace vemko::hw
