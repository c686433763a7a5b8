#pragma once
// Full-screen pictures and their palettes.
//
//   NAME.IMG  block file from 0xA000:0000, 64000 data bytes: one palette index a pixel, 320 a
//             row, rows from the top
//   NAME.PAL  exactly 768 bytes: red, green, blue of entries 0..255, each a 6-bit DAC value 0..63

#include <array>
#include <cstdint>

#include "formats/bytes.h"
#include "formats/result.h"

namespace vemko::tools {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr std::size_t kPicturePixels = kScreenWidth * kScreenHeight;
inline constexpr std::uint16_t kPictureSegment = 0xA000;
inline constexpr std::size_t kPaletteBytes = 768;
inline constexpr std::uint8_t kDacMax = 63;

using Picture = std::array<std::uint8_t, kPicturePixels>;

struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;  // 0..63 each
  bool operator==(const Rgb6&) const = default;
};
using Palette = std::array<Rgb6, 256>;

Bytes picture_file_bytes(const Picture& picture);
// Refused unless the file is a block of exactly 64000 bytes for display memory at 0xA000:0000.
Result<Picture> parse_picture_file(const Bytes& file);

Bytes palette_file_bytes(const Palette& palette);
// Refused unless the file is 768 bytes, each 0..63.
Result<Palette> parse_palette_file(const Bytes& file);

// A 6-bit DAC value as the 8-bit value a screen shows, and the 6-bit value nearest an 8-bit one.
// For every v in 0..63, dac_from_8bit(dac_to_8bit(v)) == v.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}
constexpr std::uint8_t dac_from_8bit(std::uint8_t c) {
  return static_cast<std::uint8_t>((c * 63 + 127) / 255);
}

}  // namespace vemko::tools
