#pragma once
// Images saved from the screen and put back, in the layout the game's arrays hold them:
// word 0 the width in pixels times 8, word 1 the height in rows, then width x height bytes, one
// palette index a pixel, rows from the top, each left to right (two bytes a word, low byte first).
// A 320 x 8 band takes 2564 bytes, a 16 x 16 tile 260.

#include <cstdint>
#include <span>

namespace vemko::hw {
class Memory;
}

namespace vemko::platform {

enum class PutAction { kOr = 0, kReplace = 3 };

// Words an image of w x h pixels takes in the layout.
constexpr std::size_t saved_image_words(int width, int height) {
  return 2 + (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 1) / 2;
}

// Saves the screen rectangle (x1, y1)-(x2, y2) into the array from `element` on. Refused when a
// corner is off the screen or the image does not fit in the rest of the array.
bool save_rectangle(const hw::Memory& memory, int x1, int y1, int x2, int y2,
                    std::span<std::int16_t> array, int element);

// Draws the image at `element` with its top-left pixel at (x, y): OR or replace. Refused, nothing
// drawn, when the top-left or bottom-right pixel is off the screen, the image is empty, or it runs
// past the end of the array.
bool put_image(hw::Memory& memory, int x, int y, std::span<const std::int16_t> array, int element,
               PutAction action);

}  // namespace vemko::platform
