#include "formats/tile_sheet.h"

#include <algorithm>
#include <string>

#include "formats/block_file.h"

namespace vemko::tools {

namespace {
constexpr std::uint16_t kWidthWord = kTileSize * 8;  // the saved-image layout counts bits
}

Bytes tile_sheet_file_bytes(const TileSheet& sheet) {
  Block block;
  block.data.reserve(kTileSheetBytes);
  for (const Tile& tile : sheet) {
    put_u16(block.data, kWidthWord);
    put_u16(block.data, kTileSize);
    block.data.insert(block.data.end(), tile.begin(), tile.end());
    put_u16(block.data, 0);  // the slot's last word is never read
  }
  return block_file_bytes(block);
}

Result<TileSheet> parse_tile_sheet_file(const Bytes& file) {
  auto block = parse_block_file(file);
  if (!block) return Failure{block.error()};
  if (block->data.size() != kTileSheetBytes) {
    return Failure{"not a tile sheet: " + std::to_string(block->data.size()) +
                   " data bytes instead of 152 slots of 262 (39824)"};
  }
  TileSheet sheet;
  for (int k = 0; k < kTileCount; ++k) {
    const std::size_t at = kTileSlotBytes * static_cast<std::size_t>(k);
    if (get_u16(block->data, at) != kWidthWord || get_u16(block->data, at + 2) != kTileSize) {
      return Failure{"tile " + std::to_string(k) + " is not a 16 x 16 image"};
    }
    std::copy_n(block->data.begin() + static_cast<std::ptrdiff_t>(at + 4), sheet[k].size(),
                sheet[k].begin());
  }
  return sheet;
}

}  // namespace vemko::tools
