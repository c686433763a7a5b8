#include "screen/text_over_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/vga.h"
#include "hardware/vga_rom.h"
#include "support/game_fixture.h"

namespace vemko {
namespace {

constexpr int kWidth = hw::kGraphicsWidth;
constexpr int kBandBytes = kWidth * 8;

const std::string kTopLeft = "\xC9", kTopRight = "\xBB", kBottomLeft = "\xC8",
                  kBottomRight = "\xBC", kVertical = "\xBA";
std::string Horizontals(int n) { return std::string(static_cast<std::size_t>(n), '\xCD'); }
std::string Spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The picture under the text: every bit pattern somewhere, few runs.
std::uint8_t PicturePixel(int x, int y) {
  return static_cast<std::uint8_t>(x * 7 + y * 13 + (x ^ y));
}

// What the screen should show, built by the screen's own rules.
struct Screen {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(hw::kGraphicsMemoryBytes);

  static Screen Picture() {
    Screen s;
    for (int y = 0; y < hw::kGraphicsHeight; ++y)
      for (int x = 0; x < kWidth; ++x) s.pixels[y * kWidth + x] = PicturePixel(x, y);
    return s;
  }
  // Text written in cells from (row, column): glyph pixels colour, the rest of each cell 0
  // (opaque), or glyph pixels colour OR the pixel under it and the rest left alone (over a band).
  void Text(int row, int column, std::string_view text, std::uint8_t colour, bool opaque) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      const auto glyph = hw::glyph_8x8(static_cast<std::uint8_t>(text[k]));
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          auto& p =
              pixels[(8 * (row - 1) + y) * kWidth + 8 * (column - 1 + static_cast<int>(k)) + x];
          if (glyph[y] & (0x80 >> x)) {
            p = opaque ? colour : static_cast<std::uint8_t>(colour | p);
          } else if (opaque) {
            p = 0;
          }
        }
    }
  }
  void Transparent(int row, int column, std::string_view text, std::uint8_t colour) {
    Text(row, column, text, colour, false);
  }
  void Opaque(int row, int column, std::string_view text, std::uint8_t colour) {
    Text(row, column, text, colour, true);
  }
  // Rows 1..24 up one text row, row 24 then 0.
  void Scroll() {
    std::copy(pixels.begin() + kBandBytes, pixels.begin() + 24 * kBandBytes, pixels.begin());
    std::fill(pixels.begin() + 23 * kBandBytes, pixels.begin() + 24 * kBandBytes, 0);
  }
  // Text row `row` taken from another screen.
  void RowFrom(int row, const Screen& other) {
    const auto at = static_cast<std::ptrdiff_t>((row - 1) * kBandBytes);
    std::copy(other.pixels.begin() + at, other.pixels.begin() + at + kBandBytes,
              pixels.begin() + at);
  }
};

class TextOverPicturesTest : public testing::GameFixture {
 protected:
  TextOverPicturesTest() {
    platform.display().set_graphics_mode();
    PaintPicture();
  }
  void PaintPicture() {
    for (int y = 0; y < hw::kGraphicsHeight; ++y)
      for (int x = 0; x < kWidth; ++x) set_pixel(x, y, PicturePixel(x, y));
  }
  // BandBuffer holds text row `row` of the untouched picture in the saved-image layout.
  void ExpectBandOfPicture(int row) {
    EXPECT_EQ(game.BandBuffer[0], 320 * 8);
    EXPECT_EQ(game.BandBuffer[1], 8);
    for (int i = 0; i < kBandBytes; ++i) {
      const auto word = static_cast<std::uint16_t>(game.BandBuffer[2 + i / 2]);
      const int byte = i % 2 == 0 ? word & 0xFF : word >> 8;
      ASSERT_EQ(byte, PicturePixel(i % kWidth, 8 * (row - 1) + i / kWidth)) << "band byte " << i;
    }
  }
  void ExpectScreen(const Screen& expected) {
    for (int y = 0; y < hw::kGraphicsHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(pixel(x, y), expected.pixels[y * kWidth + x])
            << "pixel (" << x << ", " << y << ")";
  }
};

TEST_F(TextOverPicturesTest, ATitleShowsItsGlyphsInTheColourOrThePictureAndThePictureElsewhere) {
  struct Case {
    const char* text;
    std::uint8_t colour;
    int column;
  };
  const Case cases[] = {
      {"The Adventures of Vemko Brane", 255, 6},  // pure 255 wherever a glyph is
      {"Your game is paused", 3, 10},             // 3 OR the picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PaintPicture();
    DrawTitleLine(game, c.text, 4, c.colour);
    Screen expected = Screen::Picture();
    expected.Transparent(4, c.column, c.text, c.colour);
    ExpectScreen(expected);
  }
}

TEST_F(TextOverPicturesTest, TheColumnIsHalfTheRoomLeftRoundedHalvesToEven) {
  struct Case {
    int length;
    int column;
  };
  const Case cases[] = {{29, 6}, {19, 10}, {1, 20}, {3, 18}, {5, 18}, {7, 16}, {20, 10}, {38, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    PaintPicture();
    const std::string text(static_cast<std::size_t>(c.length), 'M');
    DrawTitleLine(game, text, 12, 255);
    Screen expected = Screen::Picture();
    expected.Transparent(12, c.column, text, 255);
    ExpectScreen(expected);
  }
}

TEST_F(TextOverPicturesTest, ATitleTooLongToCentreIsPrintedWhereTheCursorStands) {
  for (int length : {39, 40}) {
    SCOPED_TRACE(length);
    PaintPicture();
    platform.display().set_text_position(10, 1);
    const std::string text(static_cast<std::size_t>(length), 'M');
    DrawTitleLine(game, text, 4, 255);
    // Row 4's band went back unchanged; the text keeps its black cell backgrounds on row 10.
    Screen expected = Screen::Picture();
    expected.Opaque(10, 1, text, 255);
    ExpectScreen(expected);
  }
}

TEST_F(TextOverPicturesTest, AnEmptyTitleDrawsNothing) {
  DrawTitleLine(game, "", 4, 255);
  ExpectScreen(Screen::Picture());
}

TEST_F(TextOverPicturesTest, TheBandIsSavedFromElementZeroAsItWasBeforeThePrint) {
  std::fill(game.BandBuffer.begin(), game.BandBuffer.end(), std::int16_t{0x1234});
  DrawTitleLine(game, "Your game is paused", 4, 255);
  ExpectBandOfPicture(4);
  for (std::size_t i = 2 + kBandBytes / 2; i < game.BandBuffer.size(); ++i) {
    ASSERT_EQ(game.BandBuffer[i], 0x1234) << "element " << i;
  }
}

TEST_F(TextOverPicturesTest, TitlesOnRows24And25PrintTheirLineEndWhichScrolls) {
  // Row 24: the line is printed with black cells, scrolls to row 23, and row 24's band comes back.
  DrawTitleLine(game, "A", 24, 255);
  Screen row24 = Screen::Picture();
  row24.Opaque(24, 20, "A", 255);
  row24.Scroll();
  row24.RowFrom(24, Screen::Picture());
  ExpectScreen(row24);

  // Row 25: row 25 does not move, so the line comes out right; rows 1..24 are shifted.
  PaintPicture();
  DrawTitleLine(game, "A", 25, 255);
  Screen row25 = Screen::Picture();
  row25.Opaque(25, 20, "A", 255);
  row25.Scroll();
  row25.RowFrom(25, Screen::Picture());
  row25.Transparent(25, 20, "A", 255);
  ExpectScreen(row25);
}

struct FrameLine {
  int row, column;
  std::string text;
};

TEST_F(TextOverPicturesTest, AFrameIsDoubleLinedWithATransparentInside) {
  struct Case {
    const char* what;
    struct {
      std::int16_t left, top, right, bottom, colour;
    } box;
    std::vector<FrameLine> lines;  // in the order they are drawn
  };
  const Case cases[] = {
      {"a box",
       {5, 3, 12, 6, 255},
       {{3, 5, kTopLeft + Horizontals(6) + kTopRight},
        {4, 5, kVertical + Spaces(6) + kVertical},
        {5, 5, kVertical + Spaces(6) + kVertical},
        {6, 5, kBottomLeft + Horizontals(6) + kBottomRight}}},
      {"in colour 3",
       {1, 10, 40, 12, 3},
       {{10, 1, kTopLeft + Horizontals(38) + kTopRight},
        {11, 1, kVertical + Spaces(38) + kVertical},
        {12, 1, kBottomLeft + Horizontals(38) + kBottomRight}}},
      {"right = left + 1: corners and two verticals",
       {20, 2, 21, 5, 255},
       {{2, 20, kTopLeft + kTopRight},
        {3, 20, kVertical + kVertical},
        {4, 20, kVertical + kVertical},
        {5, 20, kBottomLeft + kBottomRight}}},
      {"bottom = top + 1: no middle rows",
       {2, 7, 6, 8, 255},
       {{7, 2, kTopLeft + Horizontals(3) + kTopRight},
        {8, 2, kBottomLeft + Horizontals(3) + kBottomRight}}},
      {"bottom = top: the bottom line over the top line",
       {2, 7, 6, 7, 255},
       {{7, 2, kTopLeft + Horizontals(3) + kTopRight},
        {7, 2, kBottomLeft + Horizontals(3) + kBottomRight}}},
      {"bottom above top: still drawn, after the top line",
       {2, 9, 6, 4, 12},
       {{9, 2, kTopLeft + Horizontals(3) + kTopRight},
        {4, 2, kBottomLeft + Horizontals(3) + kBottomRight}}},
      {"right = left: a negative inner width draws nothing", {10, 3, 10, 7, 255}, {}},
      {"right left of left: nothing", {10, 3, 4, 7, 255}, {}},
      {"the missing menu's frame", {0, 0, 0, 1, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PaintPicture();
    DrawBoxFrame(game, c.box.left, c.box.top, c.box.right, c.box.bottom, c.box.colour);
    Screen expected = Screen::Picture();
    for (const FrameLine& line : c.lines) {
      expected.Transparent(line.row, line.column, line.text,
                           static_cast<std::uint8_t>(c.box.colour));
    }
    ExpectScreen(expected);
  }
}

TEST_F(TextOverPicturesTest, AFrameLineOnARowOffTheScreenIsPrintedAtTheCursorWithBlackCells) {
  platform.display().set_text_position(10, 1);
  DrawBoxFrame(game, 1, 0, 4, 1, 255);
  // Row 0: position, save and put refused; the line lands at the cursor and keeps its black cells.
  Screen expected = Screen::Picture();
  expected.Opaque(10, 1, kTopLeft + Horizontals(2) + kTopRight, 255);
  expected.Transparent(1, 1, kBottomLeft + Horizontals(2) + kBottomRight, 255);
  ExpectScreen(expected);
}

TEST_F(TextOverPicturesTest, AFrameOnRows24And25ScrollsWithEachLine) {
  DrawBoxFrame(game, 1, 24, 3, 25, 255);
  Screen expected = Screen::Picture();
  // Top line on row 24: printed, scrolled to row 23, row 24's band back.
  const Screen before = expected;
  expected.Opaque(24, 1, kTopLeft + Horizontals(1) + kTopRight, 255);
  expected.Scroll();
  expected.RowFrom(24, before);
  // Bottom line on row 25: printed, the rows above scroll once more, row 25's band back over it.
  const Screen band25 = expected;
  expected.Opaque(25, 1, kBottomLeft + Horizontals(1) + kBottomRight, 255);
  expected.Scroll();
  expected.RowFrom(25, band25);
  expected.Transparent(25, 1, kBottomLeft + Horizontals(1) + kBottomRight, 255);
  ExpectScreen(expected);
}

TEST_F(TextOverPicturesTest, TheFrameLeavesTheLastLinesBandInTheBuffer) {
  DrawBoxFrame(game, 5, 3, 12, 6, 255);
  // Row 6's band as it was before the bottom line: the untouched picture.
  ExpectBandOfPicture(6);
}

}  // namespace
}  // namespace vemko
