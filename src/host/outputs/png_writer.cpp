#include "host/outputs/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace vemko::host {

namespace {

// libpng reports errors by longjmp back into the writer; nothing with a destructor may be
// created between the setjmp and the end of writing, so everything is prepared beforehand.
bool write_png_file(std::FILE* file, const IndexedFrame& frame, std::vector<png_color>& palette,
                    std::vector<png_bytep>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const IndexedFrame& frame, const std::filesystem::path& path, std::string* reason) {
  if (frame.width <= 0 || frame.height <= 0 || frame.palette_size < 1 || frame.palette_size > 256 ||
      frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height) {
    if (reason) *reason = "not a picture that a PNG can hold";
    return false;
  }
  std::vector<png_color> palette(static_cast<std::size_t>(frame.palette_size));
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {frame.palette[i][0], frame.palette[i][1], frame.palette[i][2]};
  }
  // libpng takes non-const row pointers but only reads through them when writing.
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame.height));
  auto* pixels = const_cast<png_bytep>(frame.pixels.data());
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = pixels + y * static_cast<std::size_t>(frame.width);
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    if (reason) *reason = std::strerror(errno);
    return false;
  }
  // libpng writes with fwrite: a write that fails leaves errno saying why, and so does the close,
  // which writes what the stream still holds.
  errno = 0;
  bool ok = write_png_file(file, frame, palette, rows);
  int error_number = errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (!ok) {
    if (reason)
      *reason = error_number != 0 ? std::strerror(error_number) : "the PNG library failed";
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return ok;
}

}  // namespace vemko::host
