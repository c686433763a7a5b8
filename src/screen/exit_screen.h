#pragma once
// The closing text screen through which every ordinary run ends. It lies with the screen routines
// so that every subsystem above (sound, world, the menus) can end through it.

#include "game/game.h"

namespace vemko {

// Shows the closing text in the 80 x 25 text mode, waits for a key, resets the CD drive (which
// stops its music) and ends the program.
[[noreturn]] void ExitScreen(Game& g);

}  // namespace vemko
