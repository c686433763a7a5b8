#pragma once
// The world's part of the game's state (world/: world data, rendering, the exploration loop).

#include <cstdint>
#include <vector>

namespace vemko {

inline constexpr int kHeroFramesWords = 769;   // HeroFrames 0..768: three frames of 256 words
inline constexpr int kTileSheetWords = 20001;  // TileSheet 0..20000: tile slots of 131 words
inline constexpr int kMapGridColumns = 21;     // MapGrid x 0..20 ...
inline constexpr int kMapGridRows = 14;        // ... and y 0..13, element x + 21 * y

struct WorldState {
  // Hero's cell on the current map screen (column 0..19, row 0..11) and before the current key.
  std::int16_t heroX = 0, heroY = 0;
  std::int16_t prevX = 0, prevY = 0;
  // The map screen's place in the world, 0..9 each; worldY grows upwards. Never reset.
  std::int16_t worldX = 0, worldY = 0;
  // Hero frame toggles: moves to the left (0 or 1) and to the right (0 or 2).
  std::int16_t leftStep = 0, rightStep = 0;

  std::vector<std::int16_t> HeroFrames;  // three 16 x 16 hero frames, column by column
  std::vector<std::int16_t> TileSheet;   // the tile images in the saved-image layout
  std::vector<std::int16_t> MapGrid;     // the current map screen's tile numbers
};

}  // namespace vemko
