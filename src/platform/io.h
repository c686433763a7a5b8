#pragma once
// What the game reaches below the services: byte-wide I/O ports, absolute memory bytes, and
// blocks of conventional memory that DMA can read.

#include <cstdint>

namespace vemko::hw {
class Machine;
}
namespace vemko::host {
class Host;
}

namespace vemko::platform {

class Io {
 public:
  Io(hw::Machine& machine, host::Host& host);

  void out(std::uint16_t port, std::uint8_t value);
  std::uint8_t in(std::uint16_t port);
  std::uint8_t peek(std::uint32_t address);
  void poke(std::uint32_t address, std::uint8_t value);

  // A block of conventional memory that DMA can read (it crosses no 64 KiB page): its physical
  // address, or 0 when conventional memory has no such room left.
  std::uint32_t allocate_dma_buffer(std::uint32_t length_bytes);

 private:
  hw::Machine& machine_;
  host::Host& host_;
  std::uint32_t next_dma_buffer_;
};

}  // namespace vemko::platform
