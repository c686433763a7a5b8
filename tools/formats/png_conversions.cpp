/*
 * Turns the game's pictures, tile sheets, hero frames and world into indexed images and, except
 * for the world, back again. Pixel values are palette indexes and are copied unchanged; only the
 * palette is rescaled, between 6 and 8 bits. A picture brings its own palette, so its colours may
 * be numbered in any way. Sheets and frames carry no palette of their own, so they are taken back
 * only from palette PNGs, whose indexes are kept as game colours.
 */
#include "formats/png_conversions.h"

#include <algorithm>
#include <string>

namespace vemko::tools {

namespace {

// The colour in which a frame's transparent pixels show in its PNG.
constexpr std::array<std::uint8_t, 3> kKeyColour{255, 0, 255};

// Keeps the order of the entries, so an index means the same colour in the game and in the PNG.
// The value 63 becomes (63 * 255 + 31) / 63 = 255.
std::vector<std::array<std::uint8_t, 3>> png_palette(const Palette& palette) {
  std::vector<std::array<std::uint8_t, 3>> out;
  for (const Rgb6& c : palette)
    out.push_back({dac_to_8bit(c.r), dac_to_8bit(c.g), dac_to_8bit(c.b)});
  return out;
}

std::string size_text(const IndexedImage& image) {
  return std::to_string(image.width) + " x " + std::to_string(image.height);
}

Failure needs_palette_png(const char* what) {
  return Failure{std::string("a ") + what +
                 " PNG must be a palette PNG: its pixel indexes are the game palette's colours"};
}

}  // namespace

IndexedImage picture_to_png(const Picture& picture, const Palette& palette) {
  return {kScreenWidth, kScreenHeight, {picture.begin(), picture.end()}, png_palette(palette)};
}

// Also accepts an image that came from an RGB PNG, because the indexes and the palette are taken
// over together.
Result<std::pair<Picture, Palette>> png_to_picture(const IndexedImage& image) {
  if (image.width != kScreenWidth || image.height != kScreenHeight) {
    return Failure{"a picture is 320 x 200, this PNG is " + size_text(image)};
  }
  // The game's palette has 256 entries; a longer one would run past the end of out.second in the
  // loop below.
  if (image.palette.size() > 256) return Failure{"more than 256 colours"};
  // Value-initialised, so entries beyond a shorter PNG palette stay black.
  std::pair<Picture, Palette> out{};
  std::copy(image.pixels.begin(), image.pixels.end(), out.first.begin());
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    const auto& c = image.palette[i];
    // Several 8-bit values share one 6-bit value: 130 and 131 both become 32, and 32 is written as
    // 130.
    out.second[i] = {dac_from_8bit(c[0]), dac_from_8bit(c[1]), dac_from_8bit(c[2])};
  }
  return out;
}

IndexedImage sheet_to_png(const TileSheet& sheet, const Palette& palette) {
  IndexedImage image{kAtlasColumns * kTileSize, kAtlasRows * kTileSize, {}, png_palette(palette)};
  // The pixels must exist before at() writes to them.
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int k = 0; k < kTileCount; ++k) {
    // Tile 10 is in column 2, row 1 of the atlas, so its top left pixel is (32, 16).
    const int x0 = kTileSize * (k % kAtlasColumns), y0 = kTileSize * (k / kAtlasColumns);
    for (int y = 0; y < kTileSize; ++y) {
      for (int x = 0; x < kTileSize; ++x) image.at(x0 + x, y0 + y) = sheet[k][kTileSize * y + x];
    }
  }
  return image;
}

Result<TileSheet> png_to_sheet(const IndexedImage& image) {
  // In an RGB PNG the indexes were given out by first appearance and say nothing about the game's
  // colours.
  if (!image.from_palette_png) return needs_palette_png("tile sheet");
  if (image.width != kAtlasColumns * kTileSize || image.height != kAtlasRows * kTileSize) {
    return Failure{"a tile atlas is 128 x 304 (8 x 19 tiles of 16 x 16), this PNG is " +
                   size_text(image)};
  }
  TileSheet sheet;
  for (int k = 0; k < kTileCount; ++k) {
    const int x0 = kTileSize * (k % kAtlasColumns), y0 = kTileSize * (k / kAtlasColumns);
    for (int y = 0; y < kTileSize; ++y) {
      for (int x = 0; x < kTileSize; ++x) sheet[k][kTileSize * y + x] = image.at(x0 + x, y0 + y);
    }
  }
  return sheet;
}

Result<IndexedImage> frame_to_png(const HeroFrame& frame, const Palette& palette) {
  IndexedImage image{kFrameSize, kFrameSize, {}, png_palette(palette)};
  // Overwrites the game's colour 0, which no pixel loses by it: the loop below refuses an opaque
  // 0.
  image.palette[0] = kKeyColour;
  image.pixels.resize(kFrameSize * kFrameSize);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // An opaque 0 would come back from the PNG as transparent, so it is refused rather than
    // changed. In the message, element 37 is pixel (5, 2).
    if (frame[i] && *frame[i] == 0) {
      return Failure{"the frame has an opaque pixel of colour 0 at (" +
                     std::to_string(i % kFrameSize) + ", " + std::to_string(i / kFrameSize) +
                     "); in a frame PNG index 0 means transparent"};
    }
    image.pixels[i] = frame[i].value_or(0);
  }
  return image;
}

Result<HeroFrame> png_to_frame(const IndexedImage& image) {
  if (!image.from_palette_png) return needs_palette_png("hero frame");
  if (image.width != kFrameSize || image.height != kFrameSize) {
    return Failure{"a hero frame is 16 x 16, this PNG is " + size_text(image)};
  }
  HeroFrame frame;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // Index 0 leaves the optional empty, which is how a frame marks a transparent pixel.
    if (image.pixels[i] != 0) frame[i] = image.pixels[i];
  }
  return frame;
}

// Paints the screens first and the crosses second, so that no tile covers a cross. The coordinates
// in marked must lie in 0..9, since they go straight into pixel positions.
IndexedImage world_to_png(const World& world, const TileSheet& sheet, const Palette& palette,
                          const std::vector<std::pair<int, int>>& marked,
                          std::uint8_t mark_colour) {
  constexpr int kScreenW = kMapColumns * kTileSize, kScreenH = kMapRows * kTileSize;
  IndexedImage image{kWorldScreens * kScreenW, kWorldScreens * kScreenH, {}, png_palette(palette)};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int wy = 0; wy < kWorldScreens; ++wy) {
    for (int wx = 0; wx < kWorldScreens; ++wx) {
      const MapScreen& screen = world[kWorldScreens * wy + wx];
      // World row 0 is the bottom row of the picture: going up crosses to the row above.
      const int x0 = wx * kScreenW, y0 = (kWorldScreens - 1 - wy) * kScreenH;
      for (int cx = 0; cx < kMapColumns; ++cx) {
        for (int cy = 0; cy < kMapRows; ++cy) {
          const int t = screen.at(cx, cy);
          // A number that is no tile cannot index the sheet; its cell becomes a solid 16 x 16
          // square in the mark colour.
          const bool known = t >= 0 && t < kTileCount;
          for (int y = 0; y < kTileSize; ++y) {
            for (int x = 0; x < kTileSize; ++x) {
              image.at(x0 + kTileSize * cx + x, y0 + kTileSize * cy + y) =
                  known ? sheet[t][kTileSize * y + x] : mark_colour;
            }
          }
        }
      }
    }
  }
  for (const auto& [wx, wy] : marked) {
    const int x0 = wx * kScreenW, y0 = (kWorldScreens - 1 - wy) * kScreenH;
    for (int i = 0; i < kScreenW; ++i) {
      // The diagonal falls 192 rows over 320 columns: i = 160 gives row 96, i = 319 gives row 191.
      const int j = i * kScreenH / kScreenW;
      for (int t = -1; t <= 1; ++t) {
        // The line is three pixels thick; clamping keeps it from spilling into the screen above or
        // below at the corners.
        const int a = std::clamp(j + t, 0, kScreenH - 1);
        image.at(x0 + i, y0 + a) = mark_colour;
        // The same row counted from the bottom draws the other diagonal.
        image.at(x0 + i, y0 + kScreenH - 1 - a) = mark_colour;
      }
    }
  }
  return image;
}

}  // namespace vemko::tools
