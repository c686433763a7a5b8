/*
 * Models the DMA controller as register state that port writes set up and device reads use up. The
 * program sets address, count, page, mode and mask through the ports; a device then calls
 * read_byte(), which moves the address and count on until terminal count. Address and count bytes
 * pass through one flip-flop shared by all four channels and by reads and writes, so a program
 * clears it before a low/high pair to be sure of the order.
 */
#include "hardware/dma8237.h"

namespace vemko::hw {

namespace {
constexpr std::uint16_t kControllerPorts = 16;
constexpr std::uint8_t kCommandDisable = 0x04;
constexpr std::uint8_t kModeAutoInitialise = 0x10;
constexpr std::uint8_t kModeDecrement = 0x20;
}  // namespace

Dma8237::Dma8237(Memory& memory, PortBus& bus) : memory_(memory) {
  // The handlers capture this object and its channels by reference, so it must stay at the same
  // address while they are mapped.
  controller_ports_ = bus.map_range(
      0x00, kControllerPorts, [this](std::uint16_t port) { return read_port(port); },
      [this](std::uint16_t port, std::uint8_t value) { write_port(port, value); });
  for (int ch = 0; ch < kDmaChannels; ++ch) {
    Channel& channel = channels_[index(ch)];
    page_ports_[index(ch)] = bus.map(
        kDmaPagePorts[index(ch)], [&channel] { return channel.page; },
        [&channel](std::uint8_t value) { channel.page = value; });
  }
  master_clear();
}

Dma8237::Transfer Dma8237::transfer(int channel) const {
  // Bits 2-3 index the enum in its declared order: mode 0x48 gives 2, kRead.
  return static_cast<Transfer>((channels_[index(channel)].mode >> 2) & 3);
}

bool Dma8237::ready(int channel) const {
  return !masked(channel) && transfer(channel) == Transfer::kRead &&
         (command_ & kCommandDisable) == 0;
}

int Dma8237::bytes_left(int channel) const {
  const Channel& c = channels_[index(channel)];
  // After terminal count the counter stands at 0xFFFF, which would otherwise read as 65536 bytes
  // left.
  return c.terminal_count ? 0 : c.count + 1;
}

std::optional<std::uint8_t> Dma8237::read_byte(int channel) {
  if (!ready(channel)) return std::nullopt;
  Channel& c = channels_[index(channel)];
  // The page is joined to a 16-bit address, so stepping past 0xFFFF wraps to the start of the same
  // page.
  const std::uint8_t value = memory_.read8(std::uint32_t{c.page} << 16 | c.address);
  c.address = static_cast<std::uint16_t>((c.mode & kModeDecrement) ? c.address - 1 : c.address + 1);
  c.terminal_count = false;
  // The test sees the count before it drops, so a count of 2 moves three bytes, the last at count
  // 0.
  if (c.count-- == 0) {
    status_ |= static_cast<std::uint8_t>(1u << index(channel));
    if (c.mode & kModeAutoInitialise) {
      // Reloading from the base registers leaves the channel unmasked, so the same block starts
      // over with the next byte.
      c.address = c.base_address;
      c.count = c.base_count;
    } else {
      c.terminal_count = true;
      c.masked = true;
    }
  }
  return value;
}

std::uint8_t Dma8237::read_port(std::uint16_t port) {
  if (port < 8) {
    // Even ports are addresses and odd ones counts: port 5 is channel 2's count.
    const Channel& c = channels_[index(port / 2)];
    return read_register_byte(port % 2 == 0 ? c.address : c.count);
  }
  switch (port) {
    case kDmaStatusPort: {
      const std::uint8_t status = status_;
      // Reading clears the terminal count bits, so each is reported once.
      status_ = 0;
      return status;
    }
    case kDmaMasterClearPort:
      return 0;  // the temporary register
    default:
      return 0xFF;  // write-only
  }
}

void Dma8237::write_port(std::uint16_t port, std::uint8_t value) {
  if (port < 8) {
    Channel& c = channels_[index(port / 2)];
    if (port % 2 == 0) {
      write_register_byte(c.base_address, c.address, value);
    } else {
      write_register_byte(c.base_count, c.count, value);
      c.terminal_count = false;
    }
    return;
  }
  switch (port) {
    case kDmaCommandPort:
      command_ = value;
      break;
    case kDmaSingleMaskPort:
      channels_[index(value & 3)].masked = (value & 0x04) != 0;
      break;
    case kDmaModePort:
      channels_[index(value & 3)].mode = value;
      break;
    case kDmaClearFlipFlopPort:
      high_byte_next_ = false;
      break;
    case kDmaMasterClearPort:
      master_clear();
      break;
    case kDmaClearMasksPort:
      for (Channel& c : channels_) c.masked = false;
      break;
    case kDmaAllMasksPort:
      // A set bit masks its channel: 0x0E leaves only channel 0 open.
      for (int ch = 0; ch < kDmaChannels; ++ch) channels_[index(ch)].masked = (value >> ch) & 1;
      break;
    default:
      break;  // the request register: no software requests here
  }
}

std::uint8_t Dma8237::read_register_byte(std::uint16_t value) {
  const bool high = high_byte_next_;
  high_byte_next_ = !high_byte_next_;
  return static_cast<std::uint8_t>(high ? value >> 8 : value & 0xFF);
}

void Dma8237::write_register_byte(std::uint16_t& base, std::uint16_t& current, std::uint8_t value) {
  if (high_byte_next_) {
    base = static_cast<std::uint16_t>((base & 0x00FF) | value << 8);
  } else {
    base = static_cast<std::uint16_t>((base & 0xFF00) | value);
  }
  high_byte_next_ = !high_byte_next_;
  // The current register takes the whole base value, so writing even one byte discards the
  // progress of a transfer in that register.
  current = base;
}

// Addresses, counts, pages and modes survive a master clear; the masks are what stop the channels.
void Dma8237::master_clear() {
  command_ = 0;
  status_ = 0;
  high_byte_next_ = false;
  for (Channel& c : channels_) c.masked = true;
}

}  // namespace vemko::hw
