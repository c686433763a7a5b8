#pragma once
// Menu files "data\menus\menu.NNN", read field by field: the number of items, the frame's left
// column, its top row, its width in columns (right edge = left + width), the frame colour, the
// item colour, the highlighted item's colour, then one text per item. The frame spans rows top to
// top + items + 1; item i stands on row top + i from column left + 1.

#include <cstdint>
#include <string>
#include <vector>

#include "formats/result.h"

namespace vemko::tools {

struct MenuFile {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t width = 0;
  std::int16_t frame_colour = 0;
  std::int16_t item_colour = 0;
  std::int16_t selected_colour = 0;
  std::vector<std::string> items;
  bool operator==(const MenuFile&) const = default;
};

// One field a line, item texts in double quotes, CR LF line ends.
std::string menu_file_text(const MenuFile& menu);
// Reads the file with the game's field rules; refused when a field is missing.
Result<MenuFile> parse_menu_file(const std::string& text);
// Why the menu would not show whole on the 40 x 25 text grid, or nothing wrong: the frame and
// every item inside columns 1..40 and rows 1..23 (a print on row 24 or 25 scrolls the screen).
std::string menu_layout_problem(const MenuFile& menu);

}  // namespace vemko::tools
