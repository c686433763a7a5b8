#include "platform/io.h"

#include "hardware/machine.h"
#include "host/host.h"

namespace vemko::platform {

namespace {
// DMA buffers lie above the first 64 KiB page (the interrupt vectors, the BIOS data area and the
// program) and below the display memory.
constexpr std::uint32_t kDmaPageBytes = 0x10000;
constexpr std::uint32_t kDmaBuffersStart = kDmaPageBytes;
constexpr std::uint32_t kDmaBuffersEnd = hw::kGraphicsMemory;
constexpr std::uint32_t kBiosDataAreaBytes = 0x100;
}  // namespace

Io::Io(hw::Machine& machine, host::Host& host)
    : machine_(machine), host_(host), next_dma_buffer_(kDmaBuffersStart) {}

void Io::out(std::uint16_t port, std::uint8_t value) {
  // The devices that run by themselves catch up first, so the byte lands at the moment it is sent.
  machine_.catch_up();
  machine_.ports().out(port, value);
}

std::uint8_t Io::in(std::uint16_t port) {
  machine_.catch_up();
  return machine_.ports().in(port);
}

std::uint8_t Io::peek(std::uint32_t address) {
  // The BIOS data area changes under the program whenever a key comes in.
  if (address >= hw::kBiosDataArea && address < hw::kBiosDataArea + kBiosDataAreaBytes)
    host_.service_input();
  return machine_.memory().read8(address);
}

void Io::poke(std::uint32_t address, std::uint8_t value) {
  machine_.memory().write8(address, value);
}

std::uint32_t Io::allocate_dma_buffer(std::uint32_t length_bytes) {
  std::uint32_t address = next_dma_buffer_;
  if ((address % kDmaPageBytes) + length_bytes > kDmaPageBytes) {
    address = (address / kDmaPageBytes + 1) * kDmaPageBytes;
  }
  if (length_bytes > kDmaPageBytes || address + length_bytes > kDmaBuffersEnd) return 0;
  next_dma_buffer_ = address + length_bytes;
  return address;
}

}  // namespace vemko::platform
