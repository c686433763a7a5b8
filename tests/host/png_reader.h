#pragma once
// Reads a PNG back with libpng's own reader, as it is stored: header fields, PLTE and the raw
// palette indexes, so tests can check what a writer put in the file.

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace vemko::testing {

struct StoredPng {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::uint8_t> pixels;  // width * height bytes for an 8-bit indexed image
};

namespace png_reader_detail {
// Everything with a destructor lives in the caller; libpng may longjmp out of here.
inline bool read_into(std::FILE* file, StoredPng& png_out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_out.width = png_get_image_width(png, info);
  png_out.height = png_get_image_height(png, info);
  png_out.bit_depth = png_get_bit_depth(png, info);
  png_out.colour_type = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    png_out.palette.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      png_out.palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
  }
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  png_out.pixels.resize(row_bytes * png_out.height);
  for (std::uint32_t y = 0; y < png_out.height; ++y)
    png_read_row(png, png_out.pixels.data() + y * row_bytes, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace png_reader_detail

// The stored image, or nothing when the file is missing or not a readable PNG.
inline std::optional<StoredPng> read_png(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  StoredPng png;
  const bool ok = png_reader_detail::read_into(file, png);
  std::fclose(file);
  if (!ok) return std::nullopt;
  return png;
}

}  // namespace vemko::testing
