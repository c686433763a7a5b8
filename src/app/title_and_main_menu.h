#pragma once
// The title sequence and the main menu with its sub-screens: new game, load game (which loads
// nothing) and options.

#include "game/game.h"

namespace vemko {

// Shows the logo, the second picture and the title, each until a key, then runs the main menu
// until it is left. Choice 4 ends the program through the closing screen; any answer other than
// 1..4 shows the options menu over the main menu, clears the screen, loads the "default" palette
// and returns. Called once by the program entry.
void TitleAndMainMenu(Game& g);

// Starts the CD music, puts the hero at (1, 1) of the current map screen and runs the
// exploration; the world position and the frame toggles carry over from an earlier game.
void NewGame(Game& g);

// The load-game picture and the slot menu; whatever is answered, nothing is loaded.
void LoadGameScreen(Game& g);

// The options menu: item 1 shows the credits, item 2 the maker's information, each until a key
// and back to the options; any other answer returns to the main menu.
void OptionsMenu(Game& g);

}  // namespace vemko
