#pragma once
// Little-endian words in byte vectors, the byte order of every file the game reads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vemko::tools {

using Bytes = std::vector<std::uint8_t>;

inline void put_u16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline std::uint16_t get_u16(std::span<const std::uint8_t> in, std::size_t at) {
  return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

}  // namespace vemko::tools
