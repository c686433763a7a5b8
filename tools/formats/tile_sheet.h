#pragma once
// The tile sheet "Sprite.DAT": one block file whose data are 152 slots of 262 bytes. Slot k starts
// at data byte 262 * k and holds a 16 x 16 image in the saved-image layout (word 128 = width 16
// times 8, word 16 = height, then 256 pixel bytes, rows from the top), then one unused word.
// Tiles 0..12 are ground the hero may enter; 13 and above are obstacles.

#include <array>
#include <cstdint>

#include "formats/bytes.h"
#include "formats/result.h"

namespace vemko::tools {

inline constexpr int kTileSize = 16;
inline constexpr int kTileCount = 152;
inline constexpr std::size_t kTileSlotBytes = 262;
inline constexpr std::size_t kTileSheetBytes = kTileCount * kTileSlotBytes;  // 39824
inline constexpr std::int16_t kFirstObstacleTile = 13;

// Pixel (x, y) of a tile is element 16 * y + x.
using Tile = std::array<std::uint8_t, kTileSize * kTileSize>;
using TileSheet = std::array<Tile, kTileCount>;

constexpr bool tile_walkable(std::int16_t value) { return value < kFirstObstacleTile; }

Bytes tile_sheet_file_bytes(const TileSheet& sheet);
// Refused unless the data hold 152 slots, each with the 16 x 16 size words.
Result<TileSheet> parse_tile_sheet_file(const Bytes& file);

}  // namespace vemko::tools
