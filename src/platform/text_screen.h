#pragma once
// Text on the screen, in both modes: the cursor, the text colour, printing with its wrap and
// scroll rules, and clearing. The graphics mode draws 8 x 8 glyphs into 40 x 25 cells of display
// memory; the text mode writes characters and attributes into the 80 x 25 text buffer.
//
// Printing a line: when the text does not fit between the cursor and the last column and the
// cursor is not in column 1, the line is ended first. Each character goes into the cell at the
// cursor (graphics mode: glyph pixels in the text colour, the other pixels of the cell 0) and the
// cursor moves one column right; a character that would pass the last column ends the line first.
// After the last character the line is ended. Ending a line goes to column 1 of the next row; from
// row 24 or 25 the row becomes 24 and rows 1..24 scroll up one row, the freed row 24 blank.
// Row 25 never moves.

#include <cstdint>
#include <string_view>

namespace vemko::hw {
class Machine;
}

namespace vemko::platform {

// The graphics mode's text grid: 40 columns x 25 rows of 8 x 8-pixel cells.
inline constexpr int kTextCellPixels = 8;
inline constexpr int kGraphicsTextColumns = 40;

class TextScreen {
 public:
  explicit TextScreen(hw::Machine& machine) : machine_(machine) {}

  void set_graphics_mode();
  void set_text_mode();
  void clear();
  bool set_position(int row, int column);
  bool set_colour(int colour);
  void print_line(std::string_view text);

  int row() const { return row_; }
  int column() const { return column_; }
  int colour() const { return colour_; }

 private:
  bool graphics() const;
  int columns() const;
  void draw_character(std::uint8_t c);
  void end_line();
  void scroll_up();

  hw::Machine& machine_;
  int row_ = 1;
  int column_ = 1;
  int colour_ = 7;
};

}  // namespace vemko::platform
