#include "platform/data_segment.h"

#include "hardware/cpu_registers.h"
#include "hardware/machine.h"
#include "platform/built_routine.h"

namespace vemko::platform {

namespace {
// Blocks lie from here to kBlocksEnd: above the segment's first bytes, so that no block is at
// offset 0, and below the first DMA buffer at 0x10000.
constexpr std::uint32_t kBlocksStart = 0x0100;
constexpr std::uint32_t kBlocksEnd = 0x10000 - (std::uint32_t{kDataSegment} << 4);
}  // namespace

DataSegment::DataSegment(hw::Machine& machine)
    : machine_(machine), interrupt_2f_([&machine](hw::CpuRegisters& registers) {
        machine.cd_rom_extension().interrupt_2f(registers);
      }) {}

std::uint16_t DataSegment::allocate(std::uint16_t length_bytes) {
  std::uint32_t at = kBlocksStart;
  for (const auto& [offset, length] : blocks_) {
    if (at + length_bytes <= offset) break;
    at = std::uint32_t{offset} + length;
  }
  if (length_bytes == 0 || at + length_bytes > kBlocksEnd) return 0;
  const auto offset = static_cast<std::uint16_t>(at);
  blocks_.emplace(offset, length_bytes);
  for (std::uint16_t i = 0; i < length_bytes; ++i)
    write8(static_cast<std::uint16_t>(offset + i), 0);
  return offset;
}

void DataSegment::release(std::uint16_t offset) { blocks_.erase(offset); }

std::uint8_t DataSegment::read8(std::uint16_t offset) const {
  return machine_.memory().read8(hw::linear_address(kDataSegment, offset));
}

void DataSegment::write8(std::uint16_t offset, std::uint8_t value) {
  machine_.memory().write8(hw::linear_address(kDataSegment, offset), value);
}

std::int16_t DataSegment::read16(std::uint16_t offset) const {
  return static_cast<std::int16_t>(read8(offset) |
                                   (read8(static_cast<std::uint16_t>(offset + 1)) << 8));
}

bool DataSegment::far_call(std::uint16_t offset) {
  hw::CpuRegisters registers;
  registers.ds = kDataSegment;
  registers.es = kDataSegment;
  return run_built_routine(machine_.memory(), registers, offset, [this](hw::CpuRegisters& r) {
    // What the drive has played up to now is heard before a request
    // changes it.
    machine_.catch_up();
    if (interrupt_2f_) interrupt_2f_(r);
  });
}

}  // namespace vemko::platform
