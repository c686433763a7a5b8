#pragma once
// Text written over full-screen pictures without black boxes: the band of screen behind a text
// row is saved into BandBuffer before the row is printed and put back with OR after it, so the
// picture shows through every cell pixel that is not part of a glyph.

#include <cstdint>
#include <string>

#include "game/game.h"

namespace vemko {

// Draws one line of text centred on text row `row` in `colour` over the picture (the main menu's
// title, the pause menu's heading).
void DrawTitleLine(Game& g, const std::string& text, std::int16_t row, std::int16_t colour);

// Draws a double-line frame from text column `left` to `right` and row `top` to `bottom` in
// `colour`, its inside left transparent. Called by RunMenu.
void DrawBoxFrame(Game& g, std::int16_t left, std::int16_t top, std::int16_t right,
                  std::int16_t bottom, std::int16_t colour);

}  // namespace vemko
