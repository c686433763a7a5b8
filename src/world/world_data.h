#pragma once
// The world's data: the tile sheet and hero frames, loaded once, and the map screens, one text
// file each, loaded whenever the hero enters a screen.
//
//  1. "Sprite.DAT" (a block-load file) goes to the start of TileSheet: tile k is a 16 x 16 saved
//     image at word 131 k, its last word unused. Tiles 0..151 lie inside the array.
//  2. "data\spr\vemko0.spr" to "vemko2.spr" (block-load files of 512 data bytes) are the hero's
//     frames 0, 1 and 2 at byte offsets 0, 512 and 1024 of HeroFrames, column by column: word
//     256 f + 16 c + r is the pixel at column c, row r.
//  3. "data\maps\map" + the digits of worldX, then those of worldY: 240 number fields, column by
//     column, each column from the top. A field that cannot be read leaves its cell.
//  4. A cell is walkable when its tile number, as a signed 16-bit value, is below 13.

#include <cstdint>
#include <string>

#include "game/game.h"

namespace vemko {

inline constexpr int kMapColumns = 20;      // the columns of MapGrid a map screen uses, x 0..19
inline constexpr int kMapRows = 12;         // and its rows, y 0..11
inline constexpr int kTileSlotWords = 131;  // a 16 x 16 saved image (130 words) and one spare
inline constexpr int kTileCount = 152;      // tiles 0..151 lie wholly inside TileSheet
inline constexpr int kFrameWords = 256;     // one 16 x 16 hero frame
inline constexpr int kHeroFrameCount = 3;
inline constexpr std::int16_t kFirstObstacleTile = 13;

// Loads the tile sheet and the three hero frames, in that order; a missing file leaves its part
// of the arrays as it was. Called once, by InitGame.
void LoadSprites(Game& g);

// Reads map screen data\maps\map<mapName> into MapGrid cells x 0..19, y 0..11, column by column.
// Called on every screen entry of the exploration.
void LoadMap(Game& g, const std::string& mapName);

// The map name of a world position: the decimal digits of worldX followed by those of worldY.
std::string MapName(std::int16_t worldX, std::int16_t worldY);

// Whether the hero may enter a cell holding `tile`.
constexpr bool IsWalkable(std::int16_t tile) { return tile < kFirstObstacleTile; }

// MapGrid cell (x, y): element x + 21 y.
inline std::int16_t& MapCell(Game& g, int x, int y) { return g.MapGrid[x + kMapGridColumns * y]; }

}  // namespace vemko
