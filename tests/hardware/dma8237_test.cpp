/*
 * Programs the DMA controller through its I/O ports, as a driver would, and then pulls bytes from
 * it with read_byte(), which takes them from emulated memory and moves the channel's address and
 * count on. program() does the full port sequence, and several tests then overwrite just the mode
 * to try another kind of transfer. The 16-bit registers sit behind 8-bit ports, so the order of
 * writes and the state of the flip-flop decide which half a byte lands in. Tests read the results
 * through accessors or back through the ports.
 */
#include "hardware/dma8237.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemko::hw {
namespace {

class Dma8237Test : public ::testing::Test {
 protected:
  // The game's programming of a channel for one single-cycle read transfer.
  void program(int channel, std::uint32_t address, int length_bytes) {
    // The count register holds one less than the length: 9256 bytes are programmed as 9255.
    const int n = length_bytes - 1;
    // Bit 2 sets the mask and the low two bits pick the channel. Masked, the channel cannot
    // transfer from a half-written address or count.
    bus.out(kDmaSingleMaskPort, static_cast<std::uint8_t>(channel + 4));
    // Makes the next byte a low one. One clear is enough for both registers, because the two
    // address writes bring the flip-flop back to low before the count.
    bus.out(kDmaClearFlipFlopPort, 0);
    bus.out(kDmaModePort, static_cast<std::uint8_t>(0x48 + channel));
    bus.out(dma_address_port(channel), static_cast<std::uint8_t>(address & 0xFF));
    bus.out(dma_address_port(channel), static_cast<std::uint8_t>((address & 0xFFFF) >> 8));
    // The address register holds 16 bits, so bits 16 to 19 go to the page port: 0x3A2F0 splits
    // into page 3 and address 0xA2F0.
    bus.out(kDmaPagePorts[channel], static_cast<std::uint8_t>((address >> 16) & 0x0F));
    bus.out(dma_count_port(channel), static_cast<std::uint8_t>(n & 0xFF));
    bus.out(dma_count_port(channel), static_cast<std::uint8_t>((n & 0xFFFF) >> 8));
    // Without bit 2 the same port clears the mask. It comes last, when the channel is fully set
    // up.
    bus.out(kDmaSingleMaskPort, static_cast<std::uint8_t>(channel));
  }
  void fill(std::uint32_t address, int length_bytes, std::uint8_t first) {
    for (int i = 0; i < length_bytes; ++i)
      memory.write8(address + i, static_cast<std::uint8_t>(first + i));
  }

  Memory memory;
  PortBus bus;
  // Built on memory and bus, so it is declared after them and destroyed first.
  Dma8237 dma{memory, bus};
};

TEST_F(Dma8237Test, SwitchesOnWithEveryChannelMaskedAndGivesNothing) {
  for (int ch = 0; ch < kDmaChannels; ++ch) {
    EXPECT_TRUE(dma.masked(ch)) << ch;
    EXPECT_FALSE(dma.ready(ch)) << ch;
    EXPECT_FALSE(dma.read_byte(ch).has_value()) << ch;
  }
}

// The game's own example: channel 1, a buffer at physical address 0x3A2F0.
TEST_F(Dma8237Test, ProgrammingOfChannelOneReachesItsRegisters) {
  program(1, 0x3A2F0, 9256);
  EXPECT_EQ(dma.page(1), 3);
  EXPECT_EQ(dma.current_address(1), 0xA2F0);
  EXPECT_EQ(dma.current_count(1), 9255);
  EXPECT_EQ(dma.transfer(1), Dma8237::Transfer::kRead);
  EXPECT_FALSE(dma.auto_initialise(1));
  EXPECT_FALSE(dma.address_decrement(1));
  EXPECT_FALSE(dma.masked(1));
  EXPECT_TRUE(dma.ready(1));
  EXPECT_EQ(dma.bytes_left(1), 9256);
  // The other channels are untouched.
  for (int ch : {0, 2, 3}) EXPECT_TRUE(dma.masked(ch)) << ch;
}

TEST_F(Dma8237Test, SingleTransfersReadMemoryInOrderUntilTerminalCountThenMask) {
  fill(0x3A2F0, 5, 10);
  program(1, 0x3A2F0, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(dma.bytes_left(1), 5 - i);
    auto byte = dma.read_byte(1);
    ASSERT_TRUE(byte.has_value()) << i;
    EXPECT_EQ(*byte, 10 + i);
  }
  EXPECT_EQ(dma.bytes_left(1), 0);
  EXPECT_TRUE(dma.masked(1));
  EXPECT_FALSE(dma.read_byte(1).has_value());
  // The count starts at 4 and goes down by one per byte; the fifth takes it from 0 to 0xFFFF,
  // which is terminal count.
  EXPECT_EQ(dma.current_count(1), 0xFFFF);
  EXPECT_EQ(dma.current_address(1), 0xA2F5);
  // Terminal count shows in the status once, for channel 1 only.
  EXPECT_EQ(bus.in(kDmaStatusPort)&0x0F, 0x02);
  // The first read of the status cleared the terminal count bit.
  EXPECT_EQ(bus.in(kDmaStatusPort)&0x0F, 0x00);
}

TEST_F(Dma8237Test, AddressWrapsWithinItsPage) {
  memory.write8(0x2FFFF, 0x11);
  memory.write8(0x20000, 0x22);
  memory.write8(0x30000, 0x33);
  program(3, 0x2FFFF, 2);
  EXPECT_EQ(dma.read_byte(3), 0x11);
  EXPECT_EQ(dma.read_byte(3), 0x22);  // not 0x33: the page never carries
}

TEST_F(Dma8237Test, EachChannelUsesItsOwnPortsAndPage) {
  struct Case {
    int channel;
    std::uint16_t page_port, address_port, count_port;
    std::uint32_t address;
  };
  const Case cases[] = {
      {0, 0x87, 0x00, 0x01, 0x10010},
      {1, 0x83, 0x02, 0x03, 0x21234},
      {2, 0x81, 0x04, 0x05, 0x3ABCD},
      {3, 0x82, 0x06, 0x07, 0x9FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(kDmaPagePorts[c.channel], c.page_port);
    EXPECT_EQ(dma_address_port(c.channel), c.address_port);
    EXPECT_EQ(dma_count_port(c.channel), c.count_port);
    // The channels' bytes start at 0x40, 0x48, 0x50 and 0x58, so a byte from another channel's
    // buffer would be noticed.
    fill(c.address, 3, static_cast<std::uint8_t>(0x40 + c.channel * 8));
    program(c.channel, c.address, 3);
    EXPECT_EQ(bus.in(c.page_port), (c.address >> 16) & 0x0F);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dma.read_byte(c.channel), 0x40 + c.channel * 8 + i);
    EXPECT_FALSE(dma.read_byte(c.channel).has_value());
  }
}

TEST_F(Dma8237Test, AddressAndCountReadBackThroughTheFlipFlop) {
  program(2, 0x51234, 0x0200);
  fill(0x51234, 2, 0);
  dma.read_byte(2);
  dma.read_byte(2);
  // The reads that follow go low, high, low, high. Two bytes have been taken, so the address reads
  // 0x1236 and the count 0x1FF - 2 = 0x1FD: the current values, not those programmed.
  bus.out(kDmaClearFlipFlopPort, 0);
  EXPECT_EQ(bus.in(dma_address_port(2)), 0x36);
  EXPECT_EQ(bus.in(dma_address_port(2)), 0x12);
  EXPECT_EQ(bus.in(dma_count_port(2)), 0xFD);
  EXPECT_EQ(bus.in(dma_count_port(2)), 0x01);
}

TEST_F(Dma8237Test, WithoutClearingTheFlipFlopTheBytesLandOneOff) {
  // A stray low byte leaves the flip-flop pointing at the high byte.
  bus.out(dma_address_port(0), 0x99);
  bus.out(dma_address_port(0), 0x34);  // high byte
  bus.out(dma_address_port(0), 0x12);  // low byte again
  // 0x34 stays as the high byte, and 0x12 replaces the stray 0x99 as the low one.
  EXPECT_EQ(dma.current_address(0), 0x3412);
}

TEST_F(Dma8237Test, MasksFollowTheSingleAllAndClearPorts) {
  bus.out(kDmaClearMasksPort, 0);
  for (int ch = 0; ch < kDmaChannels; ++ch) EXPECT_FALSE(dma.masked(ch)) << ch;
  // One bit per channel, written all at once: 1 and 3 become masked, 0 and 2 unmasked.
  bus.out(kDmaAllMasksPort, 0b1010);
  EXPECT_FALSE(dma.masked(0));
  EXPECT_TRUE(dma.masked(1));
  EXPECT_FALSE(dma.masked(2));
  EXPECT_TRUE(dma.masked(3));
  bus.out(kDmaSingleMaskPort, 0x04 | 2);
  EXPECT_TRUE(dma.masked(2));
  bus.out(kDmaSingleMaskPort, 3);
  EXPECT_FALSE(dma.masked(3));
  bus.out(kDmaMasterClearPort, 0);
  for (int ch = 0; ch < kDmaChannels; ++ch) EXPECT_TRUE(dma.masked(ch)) << ch;
}

TEST_F(Dma8237Test, OnlyReadTransfersGiveBytes) {
  memory.write8(0x1000, 7);
  program(0, 0x1000, 4);
  // The low two bits of these modes are 0, so they all address channel 0.
  for (int mode : {0x40, 0x44, 0x4C}) {  // verify, write, illegal
    bus.out(kDmaModePort, static_cast<std::uint8_t>(mode));
    EXPECT_FALSE(dma.read_byte(0).has_value()) << mode;
  }
  bus.out(kDmaModePort, 0x48);
  // Still the first byte, so the refused reads did not move the address.
  EXPECT_EQ(dma.read_byte(0), 7);
}

TEST_F(Dma8237Test, DisabledControllerGivesNothing) {
  program(1, 0x2000, 4);
  bus.out(kDmaCommandPort, 0x04);
  EXPECT_FALSE(dma.read_byte(1).has_value());
  // The channel keeps its programming while the controller is disabled and goes on without a new
  // setup.
  bus.out(kDmaCommandPort, 0x00);
  EXPECT_TRUE(dma.read_byte(1).has_value());
}

TEST_F(Dma8237Test, AutoInitialiseStartsAgainFromTheBaseRegisters) {
  fill(0x4000, 3, 1);
  program(1, 0x4000, 3);
  // Only the mode changes; the address and count written by program() stand.
  bus.out(kDmaModePort, 0x58 + 1);  // read, auto-initialise
  std::vector<int> got;
  for (int i = 0; i < 7; ++i) got.push_back(*dma.read_byte(1));
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_FALSE(dma.masked(1));
}

TEST_F(Dma8237Test, AddressDecrementReadsDownwards) {
  fill(0x6000, 3, 1);
  // Starts at the buffer's last byte, 0x6002, since the address now counts down.
  program(2, 0x6002, 3);
  bus.out(kDmaModePort, 0x68 + 2);  // read, decrement
  EXPECT_EQ(dma.read_byte(2), 3);
  EXPECT_EQ(dma.read_byte(2), 2);
  EXPECT_EQ(dma.read_byte(2), 1);
}

TEST_F(Dma8237Test, ReprogrammingAfterTerminalCountStartsANewTransfer) {
  fill(0x7000, 2, 5);
  program(0, 0x7000, 1);
  dma.read_byte(0);
  EXPECT_EQ(dma.bytes_left(0), 0);
  // Terminal count left the channel masked; the last write in program() unmasks it again.
  program(0, 0x7001, 1);
  EXPECT_EQ(dma.bytes_left(0), 1);
  EXPECT_EQ(dma.read_byte(0), 6);
}

}  // namespace
}  // namespace vemko::hw
