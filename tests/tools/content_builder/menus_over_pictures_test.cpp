// The built menus over their built pictures, drawn by the game's own routines: the frame reads
// in gold whatever lies under it, the title line in colour 255, the items light on dark.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "content_builder/content_builder.h"
#include "formats/file_io.h"
#include "formats/menu_file.h"
#include "hardware/vga_rom.h"
#include "screen/menu_engine.h"
#include "screen/pictures.h"
#include "screen/text_over_pictures.h"
#include "support/game_fixture.h"

namespace vemko {
namespace {

namespace fs = std::filesystem;

// Brightness of a DAC entry, 0..189.
int brightness(const hw::Rgb6& c) { return c.r + c.g + c.b; }

struct Screen {
  const char* picture;
  const char* menu;
  const char* title;  // drawn on row 4 in colour 255, or none
};
// As the case's name: "Options_Menu002".
void PrintTo(const Screen& s, std::ostream* os) { *os << s.picture << "_Menu" << s.menu; }

class MenusOverPicturesTest : public testing::GameFixture,
                              public ::testing::WithParamInterface<Screen> {
 protected:
  MenusOverPicturesTest() {
    platform.display().set_graphics_mode();
    const std::string error =
        tools::build_content({fs::path(VEMKO_SOURCE_DIR) / "content", root.path(), {}});
    EXPECT_EQ(error, "");
  }
  const hw::Rgb6 dac(int index) const { return machine.vga().dac_entry(index); }
  // Calls f(x, y, lit) for every pixel of the 8 x 8 cell (row, column) showing character c.
  template <typename F>
  void each_pixel(int row, int column, std::uint8_t c, F f) const {
    const auto glyph = hw::glyph_8x8(c);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        f(8 * (column - 1) + x, 8 * (row - 1) + y, (glyph[y] & (0x80 >> x)) != 0);
  }
};

TEST_P(MenusOverPicturesTest, FrameTitleAndItemsStandOutFromThePicture) {
  const Screen s = GetParam();
  ShowImage(game, s.picture);
  if (s.title) DrawTitleLine(game, s.title, 4, 255);
  type_at(clock.now_s() + 1.0, testing::kEnter);
  RunMenu(game, s.menu);
  ASSERT_EQ(game.menuChoice, 1);

  auto text = tools::read_file_text(root.path() / "data/menus" / (std::string("menu.") + s.menu));
  ASSERT_TRUE(text);
  auto menu = tools::parse_menu_file(*text);
  ASSERT_TRUE(menu) << menu.error();
  const int right = menu->left + menu->width;
  const int bottom = menu->top + static_cast<int>(menu->items.size()) + 1;

  // The frame: its lines' glyph pixels are 252 OR the picture, so 252..255, all bright and
  // well above the panel they stand on.
  for (int row = menu->top; row <= bottom; ++row) {
    for (int column = menu->left; column <= right; ++column) {
      const bool edge_row = row == menu->top || row == bottom;
      const bool edge_column = column == menu->left || column == right;
      if (!edge_row && !edge_column) continue;
      // Every pixel of a frame cell that the frame lit is one of the golds.
      each_pixel(row, column, ' ', [&](int x, int y, bool) {
        const std::uint8_t p = pixel(x, y);
        if (p >= 252) {
          EXPECT_GE(brightness(dac(p)), 100) << s.picture << " frame at " << x << "," << y;
        }
      });
      // Horizontal lines: the middle of each cell's two bars is lit.
      if (edge_row && !edge_column) {
        const auto glyph = hw::glyph_8x8(205);
        for (int y = 0; y < 8; ++y) {
          if (glyph[y] != 0xFF) continue;
          const std::uint8_t p = pixel(8 * (column - 1) + 3, 8 * (row - 1) + y);
          EXPECT_GE(p, 252) << s.picture << " frame row " << row << " column " << column;
        }
      }
    }
  }
  // Inside the frame, the picture is the dark panel: far darker than the frame and the items.
  const int item_light = brightness(dac(menu->item_colour));
  for (int row = menu->top + 1; row < bottom; ++row) {
    const std::string& item = menu->items[static_cast<std::size_t>(row - menu->top - 1)];
    for (int column = menu->left + 1; column < right; ++column) {
      const bool in_item = column - menu->left - 1 < static_cast<int>(item.size());
      each_pixel(row, column,
                 in_item ? static_cast<std::uint8_t>(item[column - menu->left - 1]) : ' ',
                 [&](int x, int y, bool lit) {
                   if (lit && in_item) return;
                   EXPECT_LE(3 * brightness(dac(pixel(x, y))), item_light)
                       << s.picture << " behind the items at " << x << "," << y;
                 });
    }
  }
  EXPECT_GE(item_light, 120);
  EXPECT_GE(brightness(dac(menu->selected_colour)), 120);

  // The title line: colour 255 over a dark band.
  if (s.title) {
    const std::string title = s.title;
    // Centred as the game centres it: (40 - length) / 2, halves to even.
    const int twice = 40 - static_cast<int>(title.size());
    const int first = twice % 2 == 0 ? twice / 2 : (twice / 2) % 2 == 0 ? twice / 2 : twice / 2 + 1;
    for (std::size_t k = 0; k < title.size(); ++k) {
      each_pixel(4, first + static_cast<int>(k), static_cast<std::uint8_t>(title[k]),
                 [&](int x, int y, bool lit) {
                   if (lit) {
                     EXPECT_EQ(pixel(x, y), 255) << s.picture;
                   } else {
                     EXPECT_LE(3 * brightness(dac(pixel(x, y))), brightness(dac(255)))
                         << s.picture << " behind the title at " << x << "," << y;
                   }
                 });
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMenuScreen, MenusOverPicturesTest,
                         ::testing::Values(Screen{"Menu", "001", "The Adventures of Vemko Brane"},
                                           Screen{"Options", "002", nullptr},
                                           Screen{"loadgame", "003", nullptr},
                                           Screen{"savegame", "003", nullptr},
                                           Screen{"QRL", "004", "Your game is paused"}),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace vemko
