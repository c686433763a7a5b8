#pragma once
// The map screen and the hero, drawn straight onto the visible screen: no back buffer, and a move
// repaints only the tile the hero leaves. Tile cell (x, y) covers pixels 16x..16x + 15 across and
// 16y..16y + 15 down, so a map screen fills pixel lines 0..191.

#include <cstdint>

#include "game/game.h"

namespace vemko {

// Draws the 20 x 12 tiles of MapGrid column by column, each replacing what was under it. Lines
// 192..199 are left as they are. Called on every screen entry and when the pause menu closes.
void DrawMap(Game& g);

// Repaints the tile at (prevX, prevY), then writes the opaque pixels of hero frame `frame` (0, 1
// or 2) at (heroX, heroY) into display memory. Called after every move and screen entry.
void DrawHero(Game& g, std::int16_t frame);

}  // namespace vemko
