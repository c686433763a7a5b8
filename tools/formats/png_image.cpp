#include "formats/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "host/outputs/png_writer.h"

namespace vemko::tools {

namespace {

constexpr int kMostColours = 256;

struct RawPng {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> rows;  // as stored, row after row
  std::size_t row_bytes = 0;
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp: everything with a destructor lives in the caller, and the
// rows are read only once their size is known and the vector is sized outside the jump.
bool read_header(png_structp png, png_infop info, RawPng& raw) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  raw.width = png_get_image_width(png, info);
  raw.height = png_get_image_height(png, info);
  raw.bit_depth = png_get_bit_depth(png, info);
  raw.colour_type = png_get_color_type(png, info);
  raw.row_bytes = png_get_rowbytes(png, info);
  return true;
}

bool read_rows(png_structp png, png_infop info, RawPng& raw) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    raw.palette.assign(colours, colours + count);
  }
  for (png_uint_32 y = 0; y < raw.height; ++y) {
    png_read_row(png, raw.rows.data() + y * raw.row_bytes, nullptr);
  }
  png_read_end(png, nullptr);
  return true;
}

std::string colour_type_name(int type) {
  switch (type) {
    case PNG_COLOR_TYPE_GRAY:
      return "greyscale";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return "greyscale with alpha";
    case PNG_COLOR_TYPE_PALETTE:
      return "palette";
    case PNG_COLOR_TYPE_RGB:
      return "RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return "RGBA";
    default:
      return "unknown";
  }
}

// An RGB or RGBA image as indexes into the colours it uses, in the order they first appear.
Result<IndexedImage> index_colours(const RawPng& raw, const std::string& where) {
  const int channels = raw.colour_type == PNG_COLOR_TYPE_RGB ? 3 : 4;
  IndexedImage image;
  image.width = static_cast<int>(raw.width);
  image.height = static_cast<int>(raw.height);
  image.from_palette_png = false;
  image.pixels.resize(static_cast<std::size_t>(raw.width) * raw.height);
  std::map<std::array<std::uint8_t, 3>, std::uint8_t> index_of;
  for (png_uint_32 y = 0; y < raw.height; ++y) {
    for (png_uint_32 x = 0; x < raw.width; ++x) {
      const std::uint8_t* p = raw.rows.data() + y * raw.row_bytes + x * channels;
      if (channels == 4 && p[3] != 255) {
        return Failure{where + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") is not opaque; the game's images have no transparency"};
      }
      const std::array<std::uint8_t, 3> colour{p[0], p[1], p[2]};
      auto found = index_of.find(colour);
      if (found == index_of.end()) {
        if (index_of.size() == kMostColours) {
          return Failure{where + ": more than 256 colours; a 256-colour palette cannot hold them"};
        }
        found = index_of.emplace(colour, static_cast<std::uint8_t>(index_of.size())).first;
        image.palette.push_back(colour);
      }
      image.pixels[y * raw.width + x] = found->second;
    }
  }
  return image;
}

}  // namespace

Result<IndexedImage> read_indexed_png(const std::filesystem::path& path) {
  const std::string where = path.string();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return Failure{where + ": cannot be opened"};
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    return Failure{where + ": not a PNG file"};
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Failure{where + ": out of memory"};
  }
  png_init_io(png, file.get());
  png_set_sig_bytes(png, 8);
  png_set_error_fn(png, nullptr, nullptr, nullptr);
  RawPng raw;
  bool ok = read_header(png, info, raw);
  const bool indexed = raw.colour_type == PNG_COLOR_TYPE_PALETTE;
  const bool rgb =
      raw.colour_type == PNG_COLOR_TYPE_RGB || raw.colour_type == PNG_COLOR_TYPE_RGB_ALPHA;
  std::string refusal;
  if (!ok) {
    refusal = where + ": damaged PNG header";
  } else if (raw.bit_depth != 8 || !(indexed || rgb)) {
    refusal = where + ": " + std::to_string(raw.bit_depth) + "-bit " +
              colour_type_name(raw.colour_type) +
              " PNG; only 8-bit palette or 8-bit RGB PNGs can be converted";
  } else if (raw.width == 0 || raw.height == 0 || raw.width > 8192 || raw.height > 8192) {
    refusal = where + ": image size out of range";
  } else {
    raw.rows.resize(raw.row_bytes * raw.height);
    if (!read_rows(png, info, raw)) refusal = where + ": damaged PNG data";
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!refusal.empty()) return Failure{refusal};

  if (rgb) return index_colours(raw, where);
  IndexedImage image;
  image.width = static_cast<int>(raw.width);
  image.height = static_cast<int>(raw.height);
  image.pixels.resize(static_cast<std::size_t>(raw.width) * raw.height);
  for (png_uint_32 y = 0; y < raw.height; ++y) {
    std::copy_n(raw.rows.data() + y * raw.row_bytes, raw.width,
                image.pixels.data() + static_cast<std::size_t>(y) * raw.width);
  }
  for (const png_color& c : raw.palette) image.palette.push_back({c.red, c.green, c.blue});
  for (std::uint8_t index : image.pixels) {
    if (index >= image.palette.size()) {
      return Failure{where + ": pixel index " + std::to_string(index) +
                     " lies beyond the PNG's palette of " + std::to_string(image.palette.size())};
    }
  }
  return image;
}

std::string write_indexed_png(const IndexedImage& image, const std::filesystem::path& path) {
  host::IndexedFrame frame;
  frame.width = image.width;
  frame.height = image.height;
  frame.pixels = image.pixels;
  frame.palette_size = static_cast<int>(image.palette.size());
  for (std::size_t i = 0; i < image.palette.size() && i < frame.palette.size(); ++i) {
    frame.palette[i] = image.palette[i];
  }
  if (!host::write_png(frame, path)) return path.string() + ": the PNG cannot be written";
  return {};
}

}  // namespace vemko::tools
