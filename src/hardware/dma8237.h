#pragma once
// The PC's first (8-bit) Intel 8237 DMA controller, channels 0..3, and their page registers.
//
// Ports
//   0x00 0x02 0x04 0x06  RW  channel 0..3 address: low byte, then high byte (byte-pointer
//                            flip-flop); a write sets base and current, a read gives current
//   0x01 0x03 0x05 0x07  RW  channel 0..3 count (bytes to move less one), the same way
//   0x08  R  status: bits 0-3 channel 0..3 reached terminal count (cleared by the read);
//            bits 4-7 requests (never shown)
//         W  command: bit 2 disables the controller
//   0x09  W  request (software requests are not needed and are ignored)
//   0x0A  W  single mask: bits 0-1 channel, bit 2 set (1) or clear (0) its mask
//   0x0B  W  mode: bits 0-1 channel; bits 2-3 transfer 00 verify, 01 write (to memory),
//            10 read (from memory to the device); bit 4 auto-initialise; bit 5 address
//            decrement; bits 6-7 demand, single, block, cascade (a device here takes one byte
//            at a time whatever the mode)
//   0x0C  W  clear the byte-pointer flip-flop (the next address or count byte is the low one)
//   0x0D  W  master clear: command, status and flip-flop cleared, every channel masked
//         R  temporary register (always 0: memory-to-memory moves are not built)
//   0x0E  W  clear every mask
//   0x0F  W  all masks at once: bits 0-3 channel 0..3
//   0x87 0x83 0x81 0x82  RW  page of channel 0, 1, 2, 3: bits 16-23 of the physical address
// A transfer reads memory at page << 16 | current address. The address moves within its 64 KiB
// page (the page register never carries), the count goes down by one a byte, and the byte moved
// at count 0 is the last: the channel reaches terminal count and, without auto-initialise, masks
// itself. At switch-on every channel is masked, as after a master clear.

#include <array>
#include <cstdint>
#include <optional>

#include "hardware/memory.h"
#include "hardware/port_bus.h"

namespace vemko::hw {

inline constexpr int kDmaChannels = 4;
inline constexpr std::uint16_t kDmaStatusPort = 0x08;
inline constexpr std::uint16_t kDmaCommandPort = 0x08;
inline constexpr std::uint16_t kDmaRequestPort = 0x09;
inline constexpr std::uint16_t kDmaSingleMaskPort = 0x0A;
inline constexpr std::uint16_t kDmaModePort = 0x0B;
inline constexpr std::uint16_t kDmaClearFlipFlopPort = 0x0C;
inline constexpr std::uint16_t kDmaMasterClearPort = 0x0D;
inline constexpr std::uint16_t kDmaClearMasksPort = 0x0E;
inline constexpr std::uint16_t kDmaAllMasksPort = 0x0F;
// Page register of each channel, in channel order.
inline constexpr std::array<std::uint16_t, kDmaChannels> kDmaPagePorts = {0x87, 0x83, 0x81, 0x82};

constexpr std::uint16_t dma_address_port(int channel) {
  return static_cast<std::uint16_t>(2 * channel);
}
constexpr std::uint16_t dma_count_port(int channel) {
  return static_cast<std::uint16_t>(2 * channel + 1);
}

class Dma8237 {
 public:
  enum class Transfer { kVerify, kWrite, kRead, kIllegal };

  Dma8237(Memory& memory, PortBus& bus);

  // A single transfer for the device on `channel`: the next byte from memory, or nothing when the
  // channel is masked, not programmed to read memory, or the controller is disabled.
  std::optional<std::uint8_t> read_byte(int channel);
  // Whether a device on the channel would be given a byte now.
  bool ready(int channel) const;
  // Bytes the channel still has to move before terminal count (0 once it got there).
  int bytes_left(int channel) const;

  bool masked(int channel) const { return channels_[index(channel)].masked; }
  Transfer transfer(int channel) const;
  bool auto_initialise(int channel) const { return (channels_[index(channel)].mode & 0x10) != 0; }
  bool address_decrement(int channel) const { return (channels_[index(channel)].mode & 0x20) != 0; }
  std::uint16_t current_address(int channel) const { return channels_[index(channel)].address; }
  std::uint16_t current_count(int channel) const { return channels_[index(channel)].count; }
  std::uint8_t page(int channel) const { return channels_[index(channel)].page; }

 private:
  struct Channel {
    std::uint16_t base_address = 0;
    std::uint16_t base_count = 0;
    std::uint16_t address = 0;
    std::uint16_t count = 0;
    std::uint8_t page = 0;
    std::uint8_t mode = 0;
    bool masked = true;
    bool terminal_count = false;
  };
  static std::size_t index(int channel) { return static_cast<std::size_t>(channel & 3); }

  std::uint8_t read_port(std::uint16_t port);
  void write_port(std::uint16_t port, std::uint8_t value);
  // One byte of an address or count register through the flip-flop.
  std::uint8_t read_register_byte(std::uint16_t value);
  void write_register_byte(std::uint16_t& base, std::uint16_t& current, std::uint8_t value);
  void master_clear();

  Memory& memory_;
  std::array<Channel, kDmaChannels> channels_{};
  bool high_byte_next_ = false;  // the byte-pointer flip-flop
  std::uint8_t command_ = 0;
  std::uint8_t status_ = 0;
  PortBus::Mapping controller_ports_;
  std::array<PortBus::Mapping, kDmaChannels> page_ports_;
};

}  // namespace vemko::hw
