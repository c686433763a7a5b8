#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "hardware/machine.h"
#include "support/text_rows.h"

namespace vemko::platform {
namespace {

class TextScreenTest : public ::testing::Test {
 protected:
  TextScreenTest() { screen.set_graphics_mode(); }
  std::uint8_t pixel(int x, int y) {
    return machine.memory().read8(hw::kGraphicsMemory + 320 * y + x);
  }
  void set_pixel(int x, int y, std::uint8_t v) {
    machine.memory().write8(hw::kGraphicsMemory + 320 * y + x, v);
  }
  // True when some pixel of the 8 x 8 cell is not 0.
  bool cell_inked(int row, int column) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (pixel(8 * (column - 1) + x, 8 * (row - 1) + y) != 0) return true;
    return false;
  }
  std::string text_row(int row) { return testing::TextRow(machine.memory(), row, false); }

  hw::VirtualClock clock;

  hw::Machine machine{clock};
  TextScreen screen{machine};
};

TEST_F(TextScreenTest, GlyphPixelsTakeTheColourAndTheRestOfTheCellIsZero) {
  set_pixel(3, 0, 77);  // a background pixel under the cell is painted 0
  screen.set_colour(4);
  screen.print_line("A");
  // The 8 x 8 font's "A": 30 78 cc cc fc cc cc 00.
  const std::uint8_t rows[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(pixel(x, y), (rows[y] & (0x80 >> x)) ? 4 : 0) << x << "," << y;
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 1);
}

TEST_F(TextScreenTest, WrapsAndMovesLinesThatDoNotFit) {
  struct Case {
    int column;
    int length;
    int first_row, first_column;  // where the text starts
    int last_row, last_column;    // where its last character lands
  };
  const Case cases[] = {
      {1, 40, 5, 1, 5, 40},    // exactly one row
      {1, 41, 5, 1, 6, 1},     // the 41st character wraps to the next row
      {31, 10, 5, 31, 5, 40},  // fits up to column 40
      {35, 10, 6, 1, 6, 10},   // does not fit: the line is ended first
  };
  for (const Case& c : cases) {
    screen.clear();
    ASSERT_TRUE(screen.set_position(5, c.column));
    screen.print_line(std::string(static_cast<std::size_t>(c.length), 'X'));
    EXPECT_TRUE(cell_inked(c.first_row, c.first_column)) << c.column << "/" << c.length;
    EXPECT_TRUE(cell_inked(c.last_row, c.last_column)) << c.column << "/" << c.length;
    EXPECT_EQ(screen.row(), c.last_row + 1);
    EXPECT_EQ(screen.column(), 1);
    if (c.first_column > 1) {
      EXPECT_FALSE(cell_inked(c.first_row, c.first_column - 1));
    }
    if (c.first_row == 6) {
      EXPECT_FALSE(cell_inked(5, c.column));
    }
  }
}

TEST_F(TextScreenTest, PrintingOnRow24ScrollsRowsOneTo24) {
  set_pixel(100, 8, 9);     // text row 2
  set_pixel(100, 195, 11);  // text row 25 never moves
  screen.set_position(24, 1);
  screen.print_line("X");
  EXPECT_EQ(pixel(100, 0), 9);
  EXPECT_EQ(pixel(100, 8), 0);
  EXPECT_TRUE(cell_inked(23, 1));   // the line just printed moved up with the rest
  EXPECT_FALSE(cell_inked(24, 1));  // the freed row is 0
  EXPECT_EQ(pixel(100, 195), 11);
  EXPECT_EQ(screen.row(), 24);
}

TEST_F(TextScreenTest, PrintingOnRow25LeavesItAndScrollsTheRowsAbove) {
  set_pixel(100, 8, 9);
  screen.set_position(25, 1);
  screen.print_line("X");
  EXPECT_TRUE(cell_inked(25, 1));
  EXPECT_EQ(pixel(100, 0), 9);
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.column(), 1);
}

TEST_F(TextScreenTest, PositionsOutsideTheGridAreRefusedAndTheCursorStays) {
  ASSERT_TRUE(screen.set_position(3, 7));
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 41}, {-4, 2}}) {
    EXPECT_FALSE(screen.set_position(row, column)) << row << "," << column;
  }
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 7);
  EXPECT_FALSE(screen.set_colour(256));
  EXPECT_FALSE(screen.set_colour(-1));
}

TEST_F(TextScreenTest, GraphicsModeWhenAlreadyInItChangesNothing) {
  set_pixel(5, 5, 42);
  screen.set_colour(3);
  screen.set_position(10, 10);
  machine.ports().out(hw::kDacWriteIndexPort, 1);
  machine.ports().out(hw::kDacDataPort, 33);
  screen.set_graphics_mode();
  EXPECT_EQ(pixel(5, 5), 42);
  EXPECT_EQ(screen.colour(), 3);
  EXPECT_EQ(screen.row(), 10);
  EXPECT_EQ(machine.vga().dac_entry(1).r, 33);
}

TEST_F(TextScreenTest, TextModeSetsTheScreenUpAndPrintsOnEightyColumns) {
  screen.set_text_mode();
  EXPECT_EQ(screen.colour(), 7);
  EXPECT_TRUE(screen.set_position(1, 80));
  EXPECT_FALSE(screen.set_position(1, 81));
  screen.set_position(1, 1);
  screen.print_line("Hello");
  screen.print_line(std::string(81, 'y'));
  EXPECT_EQ(text_row(1).substr(0, 6), "Hello ");
  EXPECT_EQ(text_row(2), std::string(80, 'y'));
  EXPECT_EQ(text_row(3).substr(0, 2), "y ");
  EXPECT_EQ(machine.memory().read8(hw::kTextMemory + 1), 7);
  EXPECT_EQ(screen.row(), 4);
}

TEST_F(TextScreenTest, TextModeScrollsFromRow24Too) {
  screen.set_text_mode();
  screen.set_position(2, 1);
  screen.print_line("two");
  screen.set_position(25, 1);
  screen.print_line("bottom");
  EXPECT_EQ(text_row(1).substr(0, 4), "two ");
  EXPECT_EQ(text_row(25).substr(0, 7), "bottom ");
  EXPECT_EQ(text_row(24), std::string(80, ' '));
}

}  // namespace
}  // namespace vemko::platform
