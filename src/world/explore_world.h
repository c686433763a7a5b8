#pragma once
// The exploration: the hero walks tile by tile with the arrow keys through the 10 x 10 map
// screens, crosses to the neighbouring screen over an edge, and pauses with Esc.
//
// Screen entry (on entry and after every edge change): clear the screen, the "default" palette,
// the map file of (worldX, worldY), the map, the hero in frame 0.
//
// Keys, after prevX and prevY have taken the hero's cell:
//  1. Up: at row 0 below the world's top row, worldY + 1 and row 11, a screen entry; otherwise
//     one row up if that cell is walkable, frame 0. worldY grows upwards.
//  2. Down: at row 11 above the world's bottom row, worldY - 1 and row 0, a screen entry;
//     otherwise one row down if walkable, frame 0.
//  3. Left: at column 0 right of the world's left column, worldX - 1 and column 19, a screen
//     entry; otherwise, off column 0, leftStep flips (1 <-> 0) and the hero moves if the cell is
//     walkable, in frame leftStep.
//  4. Right: at column 19 left of the world's right column, worldX + 1 and column 0, a screen
//     entry; otherwise, off column 19, rightStep flips (2 <-> 0) and the hero moves if walkable,
//     in frame rightStep.
//  5. Esc: the pause menu; its quit answer (7) ends the exploration, any other redraws the screen
//     from MapGrid as it is, without reading the map file again.
// Any other key, and every key at the world's outer edges, does nothing. The cell arrived on over
// an edge is not tested.

#include "game/game.h"

namespace vemko {

// Runs the exploration from the current world position and hero cell until the pause menu's quit.
// Called by NewGame, and at once by the program entry with the debug switch.
void ExploreWorld(Game& g);

}  // namespace vemko
