#pragma once
// Full-screen pictures and their palettes, from the pairs of files under data\images.

#include <string>

#include "game/game.h"

namespace vemko {

// Sets all 256 DAC entries to black, then closes file number 1 whatever is open under it.
// Called by ShowImage before the screen is cleared.
void BlackPalette(Game& g);

// Writes the 768 values of data\images\<name>.PAL to the DAC, each read by itself into
// paletteByte. Called by ShowImage, and for the world screens' "default" palette.
void LoadPalette(Game& g, const std::string& name);

// Shows data\images\<name>.IMG in its own palette: black palette, cleared screen, the picture to
// its header's address, then the palette, so no picture is ever seen in another one's colours.
void ShowImage(Game& g, const std::string& name);

}  // namespace vemko
