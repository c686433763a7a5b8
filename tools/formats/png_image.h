#pragma once
// Indexed PNG images, the converters' side of every picture, sheet, frame and map.
//
// Read: 8-bit palette PNGs as they are; 8-bit RGB (or RGBA with every pixel opaque) PNGs of at
// most 256 colours, given a palette in the order the colours first appear. Anything else is
// refused with the reason. Written through the host's PNG writer: 8 bits a pixel, one PLTE.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "formats/result.h"

namespace vemko::tools {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;                  // width * height indexes, rows from the top
  std::vector<std::array<std::uint8_t, 3>> palette;  // 8-bit red, green, blue; 1..256 entries
  bool from_palette_png = true;  // false when the indexes were made up from an RGB image
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(width) * y + x]; }
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(width) * y + x]; }
};

Result<IndexedImage> read_indexed_png(const std::filesystem::path& path);
// The error is empty on success.
std::string write_indexed_png(const IndexedImage& image, const std::filesystem::path& path);

}  // namespace vemko::tools
