#pragma once
// The screen as the game uses it: the two modes, clearing, text at the cursor, and images saved
// from the screen and put back (the saved-image layout of platform/saved_image.h).

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/saved_image.h"
#include "platform/text_screen.h"

namespace vemko::hw {
class Machine;
}

namespace vemko::platform {

class Display {
 public:
  explicit Display(hw::Machine& machine);

  // 320 x 200 x 256. From another mode: display memory 0, the default palette, cursor (1, 1),
  // colour 15. Already in it: nothing happens.
  void set_graphics_mode() { text_.set_graphics_mode(); }
  // 80 x 25, colour 7 on 0, blank, cursor (1, 1).
  void set_text_mode() { text_.set_text_mode(); }
  // Every pixel 0 (text mode: blanks); cursor (1, 1).
  void clear_screen() { text_.clear(); }
  // Refused (cursor stays) outside rows 1..25 and columns 1..40 (80 in the text mode).
  bool set_text_position(int row, int column) { return text_.set_position(row, column); }
  // Refused outside 0..255.
  bool set_text_colour(int colour) { return text_.set_colour(colour); }
  // Prints the text at the cursor and ends the line, wrapping and scrolling as the screen does.
  void print_line(std::string_view text) { text_.print_line(text); }

  // Stores the rectangle (x1, y1)-(x2, y2) in the saved-image layout from `element` on. Refused
  // when it does not fit in the rest of the array or leaves the screen.
  bool save_rectangle(int x1, int y1, int x2, int y2, std::span<std::int16_t> array, int element);
  // Draws a saved image with its top-left pixel at (x, y). Refused, nothing drawn, when its
  // bottom-right pixel is off the screen, (x, y) is, or the image runs past the array.
  bool put_image(int x, int y, std::span<const std::int16_t> array, int element, PutAction action);

 private:
  hw::Machine& machine_;
  TextScreen text_;
};

}  // namespace vemko::platform
