#include "hardware/vga.h"

#include <gtest/gtest.h>

#include "hardware/machine.h"

namespace vemko::hw {
namespace {

class VgaTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  Machine machine{clock};
  PortBus& bus = machine.ports();
  Vga& vga = machine.vga();
};

TEST_F(VgaTest, DacWriteIndexStepsOnAfterBlueAndKeepsSixBits) {
  bus.out(kDacWriteIndexPort, 10);
  for (int v : {1, 2, 3, 0x7F, 0x40, 63}) bus.out(kDacDataPort, static_cast<std::uint8_t>(v));
  EXPECT_EQ(vga.dac_entry(10).r, 1);
  EXPECT_EQ(vga.dac_entry(10).g, 2);
  EXPECT_EQ(vga.dac_entry(10).b, 3);
  // 0x7F and 0x40 reach the DAC as their low 6 bits.
  EXPECT_EQ(vga.dac_entry(11).r, 0x3F);
  EXPECT_EQ(vga.dac_entry(11).g, 0);
  EXPECT_EQ(vga.dac_entry(11).b, 63);
  EXPECT_EQ(bus.in(kDacWriteIndexPort), 12);
}

TEST_F(VgaTest, DacReadsBackThroughReadIndex) {
  bus.out(kDacWriteIndexPort, 200);
  for (int v : {5, 6, 7}) bus.out(kDacDataPort, static_cast<std::uint8_t>(v));
  bus.out(kDacReadIndexPort, 200);
  EXPECT_EQ(bus.in(kDacDataPort), 5);
  EXPECT_EQ(bus.in(kDacDataPort), 6);
  EXPECT_EQ(bus.in(kDacDataPort), 7);
}

TEST_F(VgaTest, GraphicsModeLoadsDefaultPaletteAndClearsDisplayMemory) {
  machine.memory().write8(kGraphicsMemory + 1234, 99);
  vga.set_mode(Vga::Mode::kGraphics320x200);
  EXPECT_EQ(machine.memory().read8(kGraphicsMemory + 1234), 0);
  // The default palette's grey ramp: entries 16..31.
  const int grey[] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vga.dac_entry(16 + i).r, grey[i]) << i;
  EXPECT_EQ(vga.crtc_register(kCrtcPresetRowScan), 0);
}

TEST_F(VgaTest, CrtcRegistersAreSelectedThroughTheIndexPort) {
  bus.out(kCrtcIndexPort, 8);
  bus.out(kCrtcDataPort, 0xA5);
  bus.out(kCrtcIndexPort, 9);
  bus.out(kCrtcDataPort, 1);
  EXPECT_EQ(vga.crtc_register(8), 0xA5);
  EXPECT_EQ(vga.crtc_register(9), 1);
  EXPECT_EQ(vga.preset_row_scan(), 0x05);
  EXPECT_EQ(vga.byte_panning(), 1);
  bus.out(kCrtcIndexPort, 8);
  EXPECT_EQ(bus.in(kCrtcDataPort), 0xA5);
}

TEST_F(VgaTest, UnmappedPortsReadAllOnesAndIgnoreWrites) {
  bus.out(0x1234, 7);
  EXPECT_EQ(bus.in(0x1234), 0xFF);
}

}  // namespace
}  // namespace vemko::hw
