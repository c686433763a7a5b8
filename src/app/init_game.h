#pragma once
// Start-up and the hero's starting place.

#include "game/game.h"

namespace vemko {

// Loads what the game needs once and sets the hero and the sound card up.
void InitGame(Game& g);

// New Game's hero position: column 1, row 1 of the current map screen; nothing else changes.
void PlaceHeroAtStart(Game& g);

}  // namespace vemko
