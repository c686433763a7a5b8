#pragma once
// The game keeps images and loaded data in arrays of 16-bit words, two bytes a word, low byte first
// (as the PC lays them out in memory).

#include <cstddef>
#include <cstdint>
#include <span>

namespace vemko::platform {

inline std::uint8_t word_byte(std::span<const std::int16_t> words, std::size_t byte_index) {
  const auto word = static_cast<std::uint16_t>(words[byte_index / 2]);
  return static_cast<std::uint8_t>(byte_index % 2 == 0 ? word & 0xFF : word >> 8);
}

inline void set_word_byte(std::span<std::int16_t> words, std::size_t byte_index,
                          std::uint8_t value) {
  auto word = static_cast<std::uint16_t>(words[byte_index / 2]);
  word = byte_index % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | value)
                             : static_cast<std::uint16_t>((word & 0x00FF) | (value << 8));
  words[byte_index / 2] = static_cast<std::int16_t>(word);
}

}  // namespace vemko::platform
