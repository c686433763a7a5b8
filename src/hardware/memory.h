#pragma once
// The PC's first megabyte: one flat array addressed as segment * 16 + offset.
//
// 0x00400..0x004FF  BIOS data area (keyboard buffer at 0x41A..0x43D)
// 0xA0000..0xAF9FF  graphics display memory (320 x 200, one byte a pixel)
// 0xB8000..0xB8F9F  text buffer (80 x 25 cells, character then attribute)

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vemko::hw {

inline constexpr std::uint32_t kMemorySize = 0x100000;

// Real-mode address: segment * 16 + offset, wrapped at 1 MiB as on an 8086.
constexpr std::uint32_t linear_address(std::uint16_t segment, std::uint16_t offset) {
  return ((std::uint32_t{segment} << 4) + offset) & (kMemorySize - 1);
}

class Memory {
 public:
  Memory();

  // Byte at an address; addresses wrap at 1 MiB.
  std::uint8_t read8(std::uint32_t address) const;
  void write8(std::uint32_t address, std::uint8_t value);
  // Little-endian word at an address.
  std::uint16_t read16(std::uint32_t address) const;
  void write16(std::uint32_t address, std::uint16_t value);

  // The bytes from address on, cut at the end of memory (never longer than length_bytes).
  std::span<std::uint8_t> bytes(std::uint32_t address, std::size_t length_bytes);
  std::span<const std::uint8_t> bytes(std::uint32_t address, std::size_t length_bytes) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vemko::hw
