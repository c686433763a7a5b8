#pragma once
// Writes small PNGs of any depth and colour type with libpng, for the converters' refusals.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace vemko::testing {

// A PNG of width x height whose rows are `row_bytes` bytes of `pixels` each; a palette of
// `palette_size` grey entries for colour type palette.
inline bool write_raw_png(const std::filesystem::path& path, int width, int height, int bit_depth,
                          int colour_type, const std::vector<std::uint8_t>& pixels,
                          int palette_size = 256) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_color> palette(static_cast<std::size_t>(palette_size));
  for (int i = 0; i < palette_size; ++i) {
    const auto v = static_cast<png_byte>(i);
    palette[static_cast<std::size_t>(i)] = {v, v, v};
  }
  const std::size_t row_bytes = pixels.size() / static_cast<std::size_t>(height);
  std::vector<png_bytep> rows;
  for (int y = 0; y < height; ++y)
    rows.push_back(const_cast<png_bytep>(pixels.data()) + row_bytes * static_cast<std::size_t>(y));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_check_for_invalid_index(png, 0);  // so that a test can make a bad file
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               bit_depth, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), palette_size);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return true;
}

}  // namespace vemko::testing
