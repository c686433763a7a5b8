#pragma once
// The VGA BIOS's character fonts and default palette (binary tables in assets/vga/).

#include <cstddef>
#include <cstdint>
#include <span>

namespace vemko::hw::rom {
extern const std::uint8_t font_8x8[];
extern const std::size_t font_8x8_size;
extern const std::uint8_t font_8x16[];
extern const std::size_t font_8x16_size;
extern const std::uint8_t default_palette[];
extern const std::size_t default_palette_size;
}  // namespace vemko::hw::rom

namespace vemko::hw {

// Glyph rows of a character, one byte a pixel row from the top, bit 7 the leftmost pixel.
inline std::span<const std::uint8_t, 8> glyph_8x8(std::uint8_t c) {
  return std::span<const std::uint8_t, 8>(rom::font_8x8 + 8 * c, 8);
}
inline std::span<const std::uint8_t, 16> glyph_8x16(std::uint8_t c) {
  return std::span<const std::uint8_t, 16>(rom::font_8x16 + 16 * c, 16);
}
// Red, green, blue of entries 0..255, each 0..63.
inline std::span<const std::uint8_t, 768> default_palette() {
  return std::span<const std::uint8_t, 768>(rom::default_palette, 768);
}

}  // namespace vemko::hw
