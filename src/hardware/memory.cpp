/*
 * Backs the emulated megabyte with one zero-filled vector. Byte accesses keep only the low 20 bits
 * of the address, and words are built from two byte accesses, so a word at 0xFFFFF takes its high
 * byte from address 0.
 */
#include "hardware/memory.h"

#include <algorithm>

namespace vemko::hw {

Memory::Memory() : bytes_(kMemorySize, 0) {}

std::uint8_t Memory::read8(std::uint32_t address) const {
  return bytes_[address & (kMemorySize - 1)];
}

void Memory::write8(std::uint32_t address, std::uint8_t value) {
  bytes_[address & (kMemorySize - 1)] = value;
}

std::uint16_t Memory::read16(std::uint32_t address) const {
  return static_cast<std::uint16_t>(read8(address) | (read8(address + 1) << 8));
}

void Memory::write16(std::uint32_t address, std::uint16_t value) {
  write8(address, static_cast<std::uint8_t>(value & 0xFF));
  write8(address + 1, static_cast<std::uint8_t>(value >> 8));
}

std::span<std::uint8_t> Memory::bytes(std::uint32_t address, std::size_t length_bytes) {
  // A span cannot wrap as the byte accesses do: 16 bytes asked for at 0xFFFF8 come back as 8.
  if (address >= kMemorySize) return {};
  return std::span<std::uint8_t>(bytes_).subspan(
      address, std::min<std::size_t>(length_bytes, kMemorySize - address));
}

std::span<const std::uint8_t> Memory::bytes(std::uint32_t address, std::size_t length_bytes) const {
  if (address >= kMemorySize) return {};
  return std::span<const std::uint8_t>(bytes_).subspan(
      address, std::min<std::size_t>(length_bytes, kMemorySize - address));
}

}  // namespace vemko::hw
