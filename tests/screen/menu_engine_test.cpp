/*
 * Writes small menu files, queues keys on the simulated clock, runs RunMenu and checks the answer
 * in game.menuChoice. The expected screen is modelled as a CellGrid of characters and colours,
 * which ExpectScreen expands through the ROM font and compares pixel by pixel. Keys have to be
 * queued before RunMenu is called, because it comes back only after Enter or Esc. Item texts live
 * in the game object and outlast a menu, so in some tests the order of the runs matters.
 */
#include "screen/menu_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_entry.h"
#include "hardware/vga.h"
#include "hardware/vga_rom.h"
#include "support/game_fixture.h"

namespace vemko {
namespace {

using testing::kDown;
using testing::kEnter;
using testing::kEsc;
using testing::kLeft;
using testing::kRight;
using testing::kUp;
constexpr hw::BiosKey kLetterA{'a', 0x1E};

// Double-line box characters of the PC's code page 437; Horizontals repeats the matching
// horizontal one.
const std::string kTopLeft = "\xC9", kTopRight = "\xBB", kBottomLeft = "\xC8",
                  kBottomRight = "\xBC", kVertical = "\xBA";
std::string Horizontals(int n) { return std::string(static_cast<std::size_t>(n), '\xCD'); }

// A menu file, one field a line, DOS line ends.
std::string MenuFile(const std::vector<std::string>& fields) {
  std::string file;
  // The last field gets a line end too, so a test that needs a file cut off inside its fields
  // writes the string by hand.
  for (const auto& f : fields) file += f + "\r\n";
  return file;
}

// What the 40 x 25 text cells should show over a black screen: a character and its colour each.
class CellGrid {
 public:
  // Rows and columns count from 1, hence the - 1. Nothing is clipped, so the text must fit in the
  // 40 columns; a later Put replaces both character and colour.
  void Put(int row, int column, std::string_view text, std::uint8_t colour) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      cells_[row - 1][column - 1 + k] = {text[k], colour};
    }
  }
  // A double-line frame by the menus' rules (bottom below top, right beyond left).
  void Frame(int left, int top, int right, int bottom, std::uint8_t colour) {
    // Each corner takes one cell, so columns 3 to 15 leave 15 - 3 - 1 = 11 horizontals between
    // them.
    Put(top, left, kTopLeft + Horizontals(right - left - 1) + kTopRight, colour);
    for (int row = top + 1; row < bottom; ++row) {
      Put(row, left, kVertical, colour);
      Put(row, right, kVertical, colour);
    }
    Put(bottom, left, kBottomLeft + Horizontals(right - left - 1) + kBottomRight, colour);
  }
  char character(int row, int column) const { return cells_[row - 1][column - 1].c; }
  std::uint8_t colour(int row, int column) const { return cells_[row - 1][column - 1].colour; }

 private:
  struct Cell {
    char c = ' ';
    std::uint8_t colour = 0;
  };
  std::array<std::array<Cell, 40>, 25> cells_{};
};

// The four-item menu of several tests: rows 6..9 from column 4, frame rows 5..10, columns 3..15.
const std::vector<std::string> kFourItems = {"4",  "3",        "5",         "12",      "9",   "7",
                                             "14", "New game", "Load game", "Options", "Quit"};

// The fields of kFourItems are the item count, left column, top row, width, and the colours of
// frame, items and highlight. The right edge is left + width, 3 + 12 = 15, and the bottom is top +
// count + 1, 5 + 4 + 1 = 10.
CellGrid FourItemScreen(int highlighted) {
  CellGrid grid;
  grid.Frame(3, 5, 15, 10, 9);
  // Seven numbers fill indices 0 to 6, so item i is at 6 + i; its text starts one column inside
  // the frame.
  for (int i = 1; i <= 4; ++i) grid.Put(5 + i, 4, kFourItems[6 + i], i == highlighted ? 14 : 7);
  return grid;
}

class MenuEngineTest : public testing::GameFixture {
 protected:
  MenuEngineTest() { platform.display().set_graphics_mode(); }

  // Keys one second apart from now on, each arriving while the menu waits.
  void Type(const std::vector<hw::BiosKey>& keys) {
    // Starting from the current time lets a test call Type again after a menu has returned. The
    // first key comes a full second later, because keys already waiting when the menu is drawn are
    // dropped.
    double at = clock.now_s();
    for (const auto& key : keys) type_at(at += 1.0, key);
  }
  void WriteMenu(const std::string& name, const std::string& contents) {
    root.write("data/menus/menu." + name, contents);
  }
  void ExpectScreen(const CellGrid& grid) {
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 40; ++column) {
        // A glyph is eight bytes, one per pixel row, with the leftmost pixel in the top bit, so
        // 0x80 >> x selects pixel x.
        const auto glyph = hw::glyph_8x8(static_cast<std::uint8_t>(grid.character(row, column)));
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            const int expected = (glyph[y] & (0x80 >> x)) ? grid.colour(row, column) : 0;
            // The first wrong pixel ends this helper, but not the test that called it.
            ASSERT_EQ(pixel(8 * (column - 1) + x, 8 * (row - 1) + y), expected)
                << "row " << row << ", column " << column;
          }
      }
  }
};

TEST_F(MenuEngineTest, FourItemsStandOnRowsSixToNineInsideAFrameFromRowFiveToTen) {
  WriteMenu("001", MenuFile(kFourItems));
  Type({kDown, kEnter});
  RunMenu(game, "001");
  EXPECT_EQ(game.menuChoice, 2);
  ExpectScreen(FourItemScreen(2));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(game.MenuItems[i], kFourItems[6 + i]);
}

TEST_F(MenuEngineTest, UpAndDownMoveTheHighlightWithoutWrappingAndOtherKeysOnlyReprint) {
  // The answer and the highlight can differ: after two Downs and Esc the answer is 0 while item 3
  // stays highlighted.
  struct Case {
    const char* what;
    std::vector<hw::BiosKey> keys;
    int choice;
    int highlighted;  // on the screen when the menu returns
  };
  const Case cases[] = {
      {"Enter at once", {kEnter}, 1, 1},
      {"Esc at once", {kEsc}, 0, 1},
      {"Up on the first item", {kUp, kUp, kEnter}, 1, 1},
      {"Down on the last item", {kDown, kDown, kDown, kDown, kDown, kEnter}, 4, 4},
      {"down and back up", {kDown, kDown, kDown, kUp, kEnter}, 3, 3},
      {"other keys", {kDown, kLeft, kRight, kLetterA, kEnter}, 2, 2},
      {"Esc after moving", {kDown, kDown, kEsc}, 0, 3},
  };
  WriteMenu("001", MenuFile(kFourItems));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the screen and setting menuChoice to -1 keep the previous case's results from
    // satisfying this case's checks.
    platform.display().clear_screen();
    game.menuChoice = -1;
    Type(c.keys);
    RunMenu(game, "001");
    EXPECT_EQ(game.menuChoice, c.choice);
    ExpectScreen(FourItemScreen(c.highlighted));
  }
}

TEST_F(MenuEngineTest, AOneItemMenuAnswersOneOrZeroAndIgnoresUpAndDown) {
  struct Case {
    std::vector<hw::BiosKey> keys;
    int choice;
  };
  const Case cases[] = {{{kEnter}, 1}, {{kEsc}, 0}, {{kUp, kDown, kDown, kEnter}, 1}};
  WriteMenu("002", MenuFile({"1", "2", "2", "8", "9", "7", "14", "Resume"}));
  for (const Case& c : cases) {
    Type(c.keys);
    RunMenu(game, "002");
    EXPECT_EQ(game.menuChoice, c.choice);
  }
  CellGrid grid;
  grid.Frame(2, 2, 10, 4, 9);
  grid.Put(3, 3, "Resume", 14);
  ExpectScreen(grid);
}

TEST_F(MenuEngineTest, AMenuWithNoItemsShowsOnlyItsFrameAndAnswersOneOnEnter) {
  WriteMenu("003", MenuFile({"0", "2", "3", "10", "9", "7", "14"}));
  Type({kDown, kEnter});
  RunMenu(game, "003");
  EXPECT_EQ(game.menuChoice, 1);
  CellGrid grid;
  // With a count of 0 the bottom is 3 + 0 + 1 = 4, so the two frame lines touch with no row
  // between them.
  grid.Frame(2, 3, 12, 4, 9);
  ExpectScreen(grid);
}

TEST_F(MenuEngineTest, AMissingMenuFileDrawsNothingAndAnswersOneOnEnterAndZeroOnEsc) {
  // A changing byte pattern, unlike a black screen, would also reveal a clear.
  for (int i = 0; i < 64000; ++i)
    machine.memory().write8(hw::kGraphicsMemory + i, static_cast<std::uint8_t>(i * 7));
  Type({kEnter});
  RunMenu(game, "009");
  EXPECT_EQ(game.menuChoice, 1);
  Type({kDown, kEsc});
  RunMenu(game, "009");
  EXPECT_EQ(game.menuChoice, 0);
  for (int i = 0; i < 64000; ++i) {
    ASSERT_EQ(machine.memory().read8(hw::kGraphicsMemory + i), static_cast<std::uint8_t>(i * 7))
        << i;
  }
}

TEST_F(MenuEngineTest, AFileThatEndsEarlyLeavesNumbersAtZeroAndOlderItemTextsInPlace) {
  // This run leaves One, Two and Three in game.MenuItems, which the shorter files below fall back
  // on.
  WriteMenu("001", MenuFile({"3", "2", "4", "10", "9", "7", "14", "One", "Two", "Three"}));
  Type({kEnter});
  RunMenu(game, "001");

  // Three items promised, one given: items 2 and 3 are the older menu's.
  WriteMenu("002", MenuFile({"3", "2", "4", "10", "9", "7", "14", "New"}));
  platform.display().clear_screen();
  Type({kDown, kDown, kEnter});
  RunMenu(game, "002");
  EXPECT_EQ(game.menuChoice, 3);
  EXPECT_EQ(game.MenuItems[1], "New");
  EXPECT_EQ(game.MenuItems[2], "Two");
  EXPECT_EQ(game.MenuItems[3], "Three");
  CellGrid three;
  three.Frame(2, 4, 12, 8, 9);
  three.Put(5, 3, "New", 7);
  three.Put(6, 3, "Two", 7);
  three.Put(7, 3, "Three", 14);
  ExpectScreen(three);

  // The file stops before the highlight colour: it is 0 in this call, whatever the last menu had.
  WriteMenu("003", "2\r\n2\r\n4\r\n10\r\n9\r\n7");
  // The previous frame reached row 8 and this one ends on row 7, so its old bottom line has to be
  // cleared away.
  platform.display().clear_screen();
  Type({kDown, kUp, kEnter});
  RunMenu(game, "003");
  EXPECT_EQ(game.menuChoice, 1);
  EXPECT_EQ(game.MenuItems[1], "New");
  EXPECT_EQ(game.MenuItems[2], "Two");
  CellGrid two;
  two.Frame(2, 4, 12, 7, 9);
  two.Put(5, 3, "New", 0);  // highlighted, in colour 0
  two.Put(6, 3, "Two", 7);
  ExpectScreen(two);
}

TEST_F(MenuEngineTest, AMenuOfSixtyItemsIsCutToItsFirstFifty) {
  std::vector<std::string> fields = {"60", "1", "1", "12", "9", "7", "14"};
  for (int i = 1; i <= 60; ++i) fields.push_back("Item " + std::to_string(i));
  WriteMenu("001", MenuFile(fields));
  // In an uncut list 59 Downs would reach item 60; here the highlight stops at item 50.
  std::vector<hw::BiosKey> keys(59, kDown);
  keys.push_back(kEnter);
  Type(keys);
  RunMenu(game, "001");
  EXPECT_EQ(game.menuChoice, 50);
  // Items count from 1 and element 0 stays empty, so fifty items need 51 elements.
  ASSERT_EQ(game.MenuItems.size(), 51u);
  EXPECT_EQ(game.MenuItems[0], "");
  for (int i = 1; i <= 50; ++i) EXPECT_EQ(game.MenuItems[i], "Item " + std::to_string(i));
}

TEST_F(MenuEngineTest, AFrameAndItemsAtPositionsOffTheGridArePrintedWhereTheCursorStands) {
  // Left -2 and width 6 give a right edge of 4 and an inner width of 4 + 2 - 1 = 5. Top -1 with
  // two items gives a bottom of 2, hence two middle lines, for rows 0 and 1.
  WriteMenu("001", MenuFile({"2", "-2", "-1", "6", "9", "7", "14", "A", "B"}));
  // A refused position leaves the cursor where it is, so the starting cell has to be known.
  platform.display().set_text_position(1, 1);
  Type({kEnter});
  RunMenu(game, "001");
  EXPECT_EQ(game.menuChoice, 1);
  // Every position is refused (row -1 or 0, or column -2 or -1): each line follows the last.
  CellGrid grid;
  grid.Put(1, 1, kTopLeft + Horizontals(5) + kTopRight, 9);
  grid.Put(2, 1, kVertical + std::string(5, ' ') + kVertical, 9);
  grid.Put(3, 1, kVertical + std::string(5, ' ') + kVertical, 9);
  grid.Put(4, 1, kBottomLeft + Horizontals(5) + kBottomRight, 9);
  grid.Put(5, 1, "A", 14);
  grid.Put(6, 1, "B", 7);
  ExpectScreen(grid);
}

TEST_F(MenuEngineTest, ItemTextsLoseTrailingBlanksAndKeepCommasInQuotes) {
  // The numbers may also share one line, separated by commas; the quotes stop the comma in the
  // second item from splitting it.
  WriteMenu("001", "2,3,5,14,9,7,14\r\nQuit   \r\n\"Load, save\"\r\n");
  Type({kDown, kEnter});
  RunMenu(game, "001");
  EXPECT_EQ(game.menuChoice, 2);
  EXPECT_EQ(game.MenuItems[1], "Quit");
  EXPECT_EQ(game.MenuItems[2], "Load, save");
  CellGrid grid;
  grid.Frame(3, 5, 17, 8, 9);
  grid.Put(6, 4, "Quit", 7);
  grid.Put(7, 4, "Load, save", 14);
  ExpectScreen(grid);
}

TEST_F(MenuEngineTest, KeysTypedBeforeTheMenuIsDrawnAreThrownAway) {
  WriteMenu("001", MenuFile(kFourItems));
  // Had these two been kept, Down and then Esc would have closed the menu with 0 before Enter
  // arrived.
  type_now(kDown);
  type_now(kEsc);
  Type({kEnter});
  RunMenu(game, "001");
  EXPECT_EQ(game.menuChoice, 1);
}

TEST_F(MenuEngineTest, AnIdleMenuShakesAndTheKeyThatStopsTheShakeDoesNotMoveTheHighlight) {
  platform.timer().register_handler(30.0, [this] { IdleTimerHandler(game); });
  int selected = -1;
  std::vector<double> shake_starts;
  machine.ports().set_observer([&](const hw::PortAccess& a) {
    if (!a.is_write) return;
    // A CRTC register is written in two steps, its index first and then its data, so the last
    // index must be remembered to recognise the data meant for the maximum scan line register.
    if (a.port == hw::kCrtcIndexPort) selected = a.value;
    if (a.port == hw::kCrtcDataPort && selected == hw::kCrtcMaxScanLine)
      shake_starts.push_back(clock.now_s());
  });
  WriteMenu("001", MenuFile(kFourItems));
  type_at(31.0, kDown);  // during the shake that starts 30 s into the wait
  type_at(40.0, kEnter);
  RunMenu(game, "001");
  ASSERT_EQ(shake_starts.size(), 1u);
  // The wait is counted in whole BIOS ticks: 30 s at about 18.2 ticks a second is 546.2, so the
  // shake starts on tick 546, slightly before 30 s.
  EXPECT_NEAR(shake_starts[0], 546 / hw::kBiosTickHz, 1e-9);
  EXPECT_EQ(machine.vga().crtc_register(hw::kCrtcPresetRowScan), 0);
  // If the Down at 31 s had moved the highlight as well as stopping the shake, Enter would have
  // answered 2.
  EXPECT_EQ(game.menuChoice, 1);
  ExpectScreen(FourItemScreen(1));
}

}  // namespace
}  // namespace vemko
