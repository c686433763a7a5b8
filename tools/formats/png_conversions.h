#pragma once
// The game's images as indexed PNGs and back, the same bytes both ways.
//
//   picture   320 x 200, the picture's palette as the PLTE (each 6-bit value v as
//             (v * 255 + 31) / 63, and back to the nearest 6-bit value)
//   palette   alone: 16 x 16 swatches of 8 x 8 pixels, entry 16 * row + column
//   sheet     an atlas of 8 x 19 tiles, 128 x 304, tile k at column k % 8, row k / 8, in the
//             colours of a palette
//   frame     16 x 16; PNG index 0 is transparent (shown in a key colour), others opaque
//   world     all 100 screens, 3200 x 1920, world row 0 at the bottom, as the player crosses
//             them

#include <utility>

#include "formats/hero_frame.h"
#include "formats/picture.h"
#include "formats/png_image.h"
#include "formats/tile_sheet.h"
#include "formats/world_check.h"

namespace vemko::tools {

inline constexpr int kAtlasColumns = 8;
inline constexpr int kAtlasRows = kTileCount / kAtlasColumns;  // 19

IndexedImage picture_to_png(const Picture& picture, const Palette& palette);
// Refused unless 320 x 200 with at most 256 colours.
Result<std::pair<Picture, Palette>> png_to_picture(const IndexedImage& image);

IndexedImage sheet_to_png(const TileSheet& sheet, const Palette& palette);
// Refused unless a palette PNG of 128 x 304: the tiles' indexes are the game palette's.
Result<TileSheet> png_to_sheet(const IndexedImage& image);

// Refused when an opaque pixel has colour 0: index 0 is the PNG's transparency.
Result<IndexedImage> frame_to_png(const HeroFrame& frame, const Palette& palette);
// Refused unless a palette PNG of 16 x 16.
Result<HeroFrame> png_to_frame(const IndexedImage& image);

// Screens listed in `marked` are crossed out in colour `mark_colour`.
IndexedImage world_to_png(const World& world, const TileSheet& sheet, const Palette& palette,
                          const std::vector<std::pair<int, int>>& marked = {},
                          std::uint8_t mark_colour = 255);

}  // namespace vemko::tools
