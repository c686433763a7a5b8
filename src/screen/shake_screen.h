#pragma once
// The idle effect: the picture shakes through the CRT controller alone.

#include <cstdint>

#include "game/game.h"

namespace vemko {

// Shakes the picture for `seconds` (random Preset Row Scan values) or until a key, which it takes
// and throws away; then puts the picture back in place. Called by the idle timer's handler.
void ShakeScreen(Game& g, std::int16_t& seconds);

}  // namespace vemko
