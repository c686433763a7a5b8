#pragma once
// Which map screens the hero can reach, moving the way the exploration lets him:
//
//  1. A move inside a screen goes to the next cell up, down, left or right when that cell is
//     walkable (its tile below 13).
//  2. A move over an edge of the screen goes to the neighbouring screen, keeping the other
//     coordinate: over the top edge of map XY to row 11 of map X(Y+1) (world row 0 is the
//     bottom), over the right edge to column 0 of map (X+1)Y. The cell arrived on is not tested,
//     so the hero may stand on an obstacle after crossing; from there he can move on by rule 1.
//  3. There is no crossing past the world's own edges.
//
// A crossing "does not line up" when it leads from a walkable cell onto an obstacle.

#include <array>
#include <string>
#include <vector>

#include "formats/map_screen.h"

namespace vemko::tools {

// The 100 screens, world column x and row y at element 10 * y + x.
using World = std::array<MapScreen, kWorldScreens * kWorldScreens>;

struct Crossing {
  int world_x = 0, world_y = 0;  // the screen left
  int x = 0, y = 0;              // the cell left
  char edge = 'T';               // T, B, L or R
};

struct WorldReport {
  std::vector<std::pair<int, int>> unreachable_screens;  // (world x, world y)
  std::vector<Crossing> misaligned_crossings;            // from a walkable cell onto an obstacle
  int reachable_cells = 0;
};

// Reachability from cell (start_x, start_y) of map00.
WorldReport check_world(const World& world, int start_x = 1, int start_y = 1);

// The report as lines for people: one a screen or crossing, or "every screen is reachable".
std::string describe(const WorldReport& report);

}  // namespace vemko::tools
