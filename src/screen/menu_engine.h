#pragma once
// The menu engine: every menu is a small text file under data\menus, drawn as a framed list over
// whatever picture is on the screen.

#include <string>

#include "game/game.h"

namespace vemko {

// Runs menu data\menus\menu.<name>: reads the file, draws the frame and the items, lets the
// player move the highlight with Up and Down, and leaves the item chosen with Enter (from 1), or 0
// for Esc, in menuChoice. The menu stays on the screen.
void RunMenu(Game& g, const std::string& name);

}  // namespace vemko
