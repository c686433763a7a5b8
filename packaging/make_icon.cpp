// vemko-icon FRAME.spr PALETTE.PAL SIZE OUT.png: the desktop icon, a hero frame enlarged to
// SIZE x SIZE (a multiple of 16) pixel by pixel, its transparent pixels transparent.
// With OUT.inc instead, the same pixels as C++ source (kIconSize, kIconRgba: RGBA rows from the
// top), for the window to carry its icon inside the program.
//
// Built with the game and run at build time on the demo's own frame and world palette, so the
// icon is always the hero the player walks with.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/file_io.h"
#include "formats/hero_frame.h"
#include "formats/picture.h"

namespace {

using namespace vemko::tools;

constexpr int kChannels = 4;  // red, green, blue, alpha

// The frame at `scale` pixels a pixel, in RGBA rows from the top.
std::vector<std::uint8_t> enlarged(const HeroFrame& frame, const Palette& palette, int scale) {
  const int size = kFrameSize * scale;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * kChannels, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const auto& colour = frame[kFrameSize * (y / scale) + x / scale];
      if (!colour) continue;
      const Rgb6 c = palette[*colour];
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(size) * y + x) * kChannels];
      out[0] = dac_to_8bit(c.r);
      out[1] = dac_to_8bit(c.g);
      out[2] = dac_to_8bit(c.b);
      out[3] = 255;
    }
  }
  return rgba;
}

bool write_rgba_png(const std::vector<std::uint8_t>& rgba, int size, const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path, 0, rgba.data(), 0, nullptr) != 0;
}

bool write_rgba_source(const std::vector<std::uint8_t>& rgba, int size, const char* path) {
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return false;
  std::fprintf(file, "// Made by vemko-icon from the hero's standing frame.\n");
  std::fprintf(file, "constexpr int kIconSize = %d;\n", size);
  std::fprintf(file, "constexpr unsigned char kIconRgba[] = {");
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    std::fprintf(file, "%s%u,", i % 16 == 0 ? "\n" : "", unsigned{rgba[i]});
  }
  std::fprintf(file, "\n};\n");
  return std::fclose(file) == 0;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int fail(const std::string& why) {
  std::fprintf(stderr, "vemko-icon: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: vemko-icon FRAME.spr PALETTE.PAL SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[3]);
  if (size < kFrameSize || size % kFrameSize != 0) {
    return fail(std::string("the size must be a multiple of 16, not ") + argv[3]);
  }
  auto frame_bytes = read_file_bytes(argv[1]);
  if (!frame_bytes) return fail(frame_bytes.error());
  auto frame = parse_hero_frame_file(*frame_bytes);
  if (!frame) return fail(std::string(argv[1]) + ": " + frame.error());
  auto palette_bytes = read_file_bytes(argv[2]);
  if (!palette_bytes) return fail(palette_bytes.error());
  auto palette = parse_palette_file(*palette_bytes);
  if (!palette) return fail(std::string(argv[2]) + ": " + palette.error());

  const auto rgba = enlarged(*frame, *palette, size / kFrameSize);
  if (ends_with(argv[4], ".inc")) {
    if (!write_rgba_source(rgba, size, argv[4])) {
      return fail(std::string(argv[4]) + ": the source cannot be written");
    }
  } else if (!write_rgba_png(rgba, size, argv[4])) {
    return fail(std::string(argv[4]) + ": the PNG cannot be written");
  }
  return 0;
}
