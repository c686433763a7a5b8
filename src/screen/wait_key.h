#pragma once
// The one place where the game waits for the player.

#include "game/game.h"

namespace vemko {

// Throws away keys typed before the wait, arms the idle timer, polls until a key comes, leaves it
// in lastKey and disarms the timer. Never returns without a key.
void WaitKey(Game& g);

}  // namespace vemko
