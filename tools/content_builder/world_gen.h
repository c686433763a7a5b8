#pragma once
// The world of 10 x 10 map screens, grown from a plan in content/world/world.txt:
//
//   seed N                    the seed of every random choice
//   regions                   then 10 lines of 10 letters, the top line world row 9:
//                               M meadow, F forest, L lake, V village, H hills
//   river X,Y X,Y ...         the river's course through whole-world cells (x 0..199 from the
//                             left, y 0..119 from the top)
//
// The world is grown as one 200 x 120 field, so the screens fit together at their edges; a
// network of paths (bridges over water) joins a middle cell of every screen to its neighbours,
// so every screen can be reached from the start; where a walkable cell faces an obstacle across a
// screen edge, the walkable one becomes the same obstacle, so crossings line up.

#include <string>

#include "formats/result.h"
#include "formats/world_check.h"

namespace vemko::tools {

Result<World> make_world(const std::string& plan_text);

}  // namespace vemko::tools
