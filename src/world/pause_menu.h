#pragma once
// The in-game menu that Esc opens during the exploration: save screen (which saves nothing),
// credits, back to the game, CD music on and off, and quit.

#include <cstdint>

#include "game/game.h"

namespace vemko {

// Shows the pause picture with "Your game is paused" and menu "004" and acts on the answer; the
// save screen and the credits come back to it. On return menuChoice is 7 exactly when the player
// chose to quit. Called by ExploreWorld on Esc.
void PauseMenu(Game& g);

// The save screen's slot action: does nothing and changes nothing, the slot included. Called by
// PauseMenu with menuChoice itself.
void SaveGameStub(Game& g, std::int16_t& slot);

}  // namespace vemko
