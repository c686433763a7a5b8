/*
 * Sets up a machine through its ports and memory as a program would, renders it, and compares the
 * indexed frame with values computed in the test. Graphics and text modes are both covered,
 * together with the displacement that CRTC register 8 gives the picture. Later tests tie the parts
 * together: the display equals the undisplaced picture moved by that displacement, and the picture
 * source changes only with what the picture is made of. The last test reads the text screen as
 * UTF-8 rows.
 */
#include "host/picture/frame_render.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hardware/machine.h"
#include "hardware/vga_rom.h"

namespace vemko::host {
namespace {

// GoogleTest builds a new fixture for each test, so registers, palette and memory never carry over
// from one test to the next.
class FrameRenderTest : public ::testing::Test {
 protected:
  // The index is written once, then the three components follow in the order red, green, blue
  // through the same data port. Components are six-bit values, 0 to 63.
  void set_dac(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    machine.ports().out(hw::kDacWriteIndexPort, index);
    for (std::uint8_t v : {r, g, b}) machine.ports().out(hw::kDacDataPort, v);
  }
  // The index write selects the register that the data write then reaches, so the order matters.
  void set_crtc(std::uint8_t index, std::uint8_t value) {
    machine.ports().out(hw::kCrtcIndexPort, index);
    machine.ports().out(hw::kCrtcDataPort, value);
  }
  // A cell is two bytes, character then attribute, with 80 cells to a row. Row 2, column 79 is at
  // offset 2 * (2 * 80 + 79) = 478.
  void set_cell(int row, int column, std::uint8_t c, std::uint8_t attribute) {
    const auto at = hw::kTextMemory + static_cast<std::uint32_t>(2 * (row * 80 + column));
    machine.memory().write8(at, c);
    machine.memory().write8(at + 1, attribute);
  }
  // A picture with no pixel of colour 0, so that the uncovered edges stand out.
  static std::uint8_t pattern(int x, int y) {
    // The remainder is 0 to 250, so the result is 1 to 251: it fits a byte and is never 0.
    // Neighbours differ too: (0, 0) gives 1, (1, 0) gives 8 and (0, 1) gives 14, so a shift by a
    // single pixel shows.
    return static_cast<std::uint8_t>((x * 7 + y * 13) % 251 + 1);
  }
  void fill_pattern() {
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        machine.memory().write8(hw::kGraphicsMemory + static_cast<std::uint32_t>(320 * y + x),
                                pattern(x, y));
      }
    }
  }
  static std::uint8_t at(const IndexedFrame& frame, int x, int y) {
    return frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
  }

  // Must stay declared before the machine, which is constructed from it; members are built in
  // declaration order and destroyed in reverse.
  hw::VirtualClock clock;

  hw::Machine machine{clock};
};

TEST_F(FrameRenderTest, DacComponentsWidenToEightBitsRoundedToNearest) {
  struct Case {
    std::uint8_t six_bit, eight_bit;
  };
  // v * 255 / 63 rounded: 1 -> 4.05, 31 -> 125.48, 32 -> 129.52, 62 -> 250.95.
  for (const Case c :
       {Case{0, 0}, Case{1, 4}, Case{31, 125}, Case{32, 130}, Case{62, 251}, Case{63, 255}}) {
    EXPECT_EQ(dac_to_8bit(c.six_bit), c.eight_bit) << int{c.six_bit};
  }
}

TEST_F(FrameRenderTest, GraphicsFrameIsDisplayMemoryWithTheWholeDac) {
  machine.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
  fill_pattern();
  // Entries at both ends of the palette and one between, each with different components, so that
  // swapped channels or a palette cut short would show.
  set_dac(0, 63, 0, 1);
  set_dac(200, 1, 32, 62);
  set_dac(255, 31, 63, 0);

  const IndexedFrame frame = render_display(machine);
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 200);
  ASSERT_EQ(frame.pixels.size(), 64000u);
  EXPECT_EQ(frame.palette_size, 256);
  EXPECT_EQ(frame.palette[0], (std::array<std::uint8_t, 3>{255, 0, 4}));
  EXPECT_EQ(frame.palette[200], (std::array<std::uint8_t, 3>{4, 130, 251}));
  EXPECT_EQ(frame.palette[255], (std::array<std::uint8_t, 3>{125, 255, 0}));
  for (int y = 0; y < 200; ++y) {
    // ASSERT stops at the first wrong pixel instead of reporting up to 64000 of them.
    for (int x = 0; x < 320; ++x) ASSERT_EQ(at(frame, x, y), pattern(x, y)) << x << "," << y;
  }
}

TEST_F(FrameRenderTest, RegisterEightMovesTheGraphicsPictureUpAndLeftOverBlackEdges) {
  machine.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
  fill_pattern();
  const std::vector<std::uint8_t> memory_before(
      machine.memory().bytes(hw::kGraphicsMemory, 64000).begin(),
      machine.memory().bytes(hw::kGraphicsMemory, 64000).end());
  struct Case {
    std::uint8_t value;
    int up, left;
  };
  // Two scan lines make a pixel row; each panning step is four pixels; bit 7 shows nothing.
  const Case cases[] = {{0x00, 0, 0},   {0x01, 0, 0}, {0x05, 2, 0},  {0x1F, 15, 0},
                        {0x20, 0, 4},   {0x40, 0, 8}, {0x60, 0, 12}, {0x25, 2, 4},
                        {0x7F, 15, 12}, {0x80, 0, 0}, {0xFF, 15, 12}};
  for (const Case c : cases) {
    // Bits 0 to 4 count scan lines and bits 5 and 6 count panning steps. For 0x25 that is 5 lines,
    // halved and rounded down to 2 rows, and 1 step of 4 pixels.
    set_crtc(8, c.value);
    const IndexedFrame frame = render_display(machine);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // A frame pixel shows the memory pixel that lies left and up further on, if there is one.
        // With 0x7F the columns from 308 and the rows from 185 have none and must be 0; nothing
        // wraps round.
        const bool covered = x + c.left < 320 && y + c.up < 200;
        const std::uint8_t expected = covered ? pattern(x + c.left, y + c.up) : 0;
        ASSERT_EQ(at(frame, x, y), expected)
            << "register 8 = " << int{c.value} << " at " << x << "," << y;
      }
    }
  }
  // The displacement belongs to the rendered frame alone, so display memory must be unchanged
  // after all the renderings.
  const auto memory_after = machine.memory().bytes(hw::kGraphicsMemory, 64000);
  EXPECT_TRUE(std::equal(memory_after.begin(), memory_after.end(), memory_before.begin()));
}

TEST_F(FrameRenderTest, TextCellsAreNineBySixteenWithForegroundAndBackground) {
  // No mode is set here: the test relies on a new machine starting in the text mode.
  ASSERT_EQ(machine.vga().mode(), hw::Vga::Mode::kText80x25);
  // The low four bits of the attribute are the foreground and bits 4 to 6 the background: 0x1E is
  // 14 on 1, and 0x9A is 10 on 1.
  set_cell(0, 0, 'A', 0x1E);    // yellow on blue
  set_cell(2, 79, 0xC4, 0x9A);  // a line piece, bit 7 set: background stays 1
  set_dac(3, 10, 20, 30);

  const IndexedFrame frame = render_display(machine);
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 400);
  ASSERT_EQ(frame.pixels.size(), 720u * 400u);
  EXPECT_EQ(frame.palette_size, 16);
  // 10, 20 and 30 widen to 40.48, 80.95 and 121.43, which round to these values.
  EXPECT_EQ(frame.palette[3], (std::array<std::uint8_t, 3>{40, 81, 121}));

  const auto a = hw::glyph_8x16('A');
  const auto line = hw::glyph_8x16(0xC4);
  int line_rows_lit_at_right = 0;
  for (int gy = 0; gy < 16; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      // Bit 7 of a glyph row is its leftmost pixel, so gx = 0 tests bit 7 and gx = 7 tests bit 0.
      const bool lit = (a[gy] >> (7 - gx)) & 1;
      EXPECT_EQ(at(frame, gx, gy), lit ? 14 : 1) << "A at " << gx << "," << gy;
      const bool line_lit = (line[gy] >> (7 - gx)) & 1;
      // Cell (2, 79) starts at x = 79 * 9 = 711 and y = 2 * 16 = 32.
      EXPECT_EQ(at(frame, 79 * 9 + gx, 32 + gy), line_lit ? 10 : 1)
          << "0xC4 at " << gx << "," << gy;
    }
    // The ninth column: blank for a letter, the eighth column repeated for 0xC0..0xDF.
    EXPECT_EQ(at(frame, 8, gy), 1) << "row " << gy;
    const bool eighth_lit = line[gy] & 1;
    // Counts the rows in which the ninth column has something to repeat. With none, a renderer
    // that left that column blank would pass unnoticed.
    line_rows_lit_at_right += eighth_lit;
    EXPECT_EQ(at(frame, 79 * 9 + 8, 32 + gy), eighth_lit ? 10 : 1) << "row " << gy;
  }
  EXPECT_GT(line_rows_lit_at_right, 0) << "the font's line piece reaches its eighth column";
  // An untouched cell is the mode's blank in colour 7 on 0.
  EXPECT_EQ(at(frame, 9 * 40 + 4, 16 * 12 + 8), 0);
}

TEST_F(FrameRenderTest, RegisterEightMovesTheTextPictureAndRegisterNineIsNotShown) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // The character changes from each cell to the next, both across and down, so a picture moved
      // by one cell differs from the still one.
      set_cell(row, column, static_cast<std::uint8_t>(0xB0 + (row + column) % 3), 0x1F);
    }
  }
  const IndexedFrame still = render_display(machine);
  set_crtc(9, 1);  // what the shake leaves behind
  const IndexedFrame squashed = render_display(machine);
  EXPECT_EQ(squashed.pixels, still.pixels);

  // Preset row scan counts scan lines of the 400-line picture; a panning step is one cell.
  set_crtc(8, 0x23);
  // 0x23 is 3 scan lines and 1 panning step, so the picture moves 3 pixels up and 9 left. Unlike
  // in the graphics mode, the lines are not halved.
  const IndexedFrame moved = render_display(machine);
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 720; ++x) {
      const std::uint8_t expected = (x + 9 < 720 && y + 3 < 400) ? at(still, x + 9, y + 3) : 0;
      ASSERT_EQ(at(moved, x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(machine.memory().read8(hw::kTextMemory), 0xB0);
}

TEST_F(FrameRenderTest, TheDisplacementOfEachModeAndItsLargest) {
  struct Case {
    hw::Vga::Mode mode;
    std::uint8_t value;
    Displacement displacement;
  };
  // Graphics: two scan lines a row, four pixels a panning step. Text: one scan line, one nine
  // pixel cell a step.
  const Case cases[] = {
      {hw::Vga::Mode::kGraphics320x200, 0x00, {0, 0}},
      {hw::Vga::Mode::kGraphics320x200, 0x25, {2, 4}},
      {hw::Vga::Mode::kGraphics320x200, 0xFF, {15, 12}},
      {hw::Vga::Mode::kText80x25, 0x00, {0, 0}},
      {hw::Vga::Mode::kText80x25, 0x25, {5, 9}},
      {hw::Vga::Mode::kText80x25, 0xFF, {31, 27}},
  };
  // 0xFF gives the same result as the largest displacement checked below: 31 scan lines and 3
  // steps, with bit 7 ignored. That is 15 rows and 12 pixels in graphics, 31 rows and 27 pixels in
  // text.
  for (const Case& c : cases) {
    machine.vga().set_mode(c.mode);
    set_crtc(8, c.value);
    EXPECT_EQ(display_displacement(machine.vga()), c.displacement) << int{c.value};
  }
  EXPECT_EQ(largest_displacement(hw::Vga::Mode::kGraphics320x200), (Displacement{15, 12}));
  EXPECT_EQ(largest_displacement(hw::Vga::Mode::kText80x25), (Displacement{31, 27}));
}

TEST_F(FrameRenderTest, TheDisplayIsThePictureInPlaceDisplaced) {
  machine.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
  fill_pattern();
  // The low five bits are 7, halved to 3 rows, and bits 5 and 6 hold 2 steps of 4 pixels.
  set_crtc(8, 0x47);  // 3 rows up, 8 pixels left
  // render_picture leaves register 8 out, so the pattern must be found unmoved although the
  // register is set.
  const IndexedFrame in_place = render_picture(machine);
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 320; x += 5) ASSERT_EQ(at(in_place, x, y), pattern(x, y)) << x << "," << y;
  }
  const IndexedFrame shown = render_display(machine);
  const IndexedFrame moved = displace(in_place, {3, 8});
  EXPECT_EQ(moved.pixels, shown.pixels);
  EXPECT_EQ(at(moved, 0, 0), pattern(8, 3));
  // The last pixel with a source: 311 + 8 = 319 and 196 + 3 = 199. One column or row further is
  // border, as the next two checks show.
  EXPECT_EQ(at(moved, 311, 196), pattern(319, 199));
  EXPECT_EQ(at(moved, 312, 0), kBorderIndex);
  EXPECT_EQ(at(moved, 0, 197), kBorderIndex);
}

TEST_F(FrameRenderTest, ThePictureSourceChangesWithWhatThePictureIsMadeOfAlone) {
  struct Change {
    const char* what;
    bool shown;  // whether the picture changes with it
    // Run only after the source has been taken, so that the comparison sees the effect of this one
    // change.
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"register 8", false, [this] { set_crtc(8, 0x25); }},
      {"register 9", false, [this] { set_crtc(9, 1); }},
      {"the first display byte", true,
       [this] { machine.memory().write8(hw::kGraphicsMemory, 0xEE); }},
      {"the last display byte", true,
       [this] { machine.memory().write8(hw::kGraphicsMemory + 63999, 0xEE); }},
      {"the byte after display memory", false,
       [this] { machine.memory().write8(hw::kGraphicsMemory + 64000, 0xEE); }},
      {"palette entry 255", true, [this] { set_dac(255, 1, 2, 3); }},
      {"the mode", true, [this] { machine.vga().set_mode(hw::Vga::Mode::kText80x25); }},
  };
  for (const Change& change : changes) {
    // Mode, pixels and register 8 are put back before each change. Palette entries and register 9
    // keep what an earlier change wrote, which does no harm because the source to compare with is
    // taken afterwards.
    machine.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
    fill_pattern();
    set_crtc(8, 0);
    const auto before = picture_source(machine);
    change.apply();
    // One comparison covers both directions: a needed change that is missed fails, and so does a
    // change reported without cause.
    EXPECT_EQ(picture_source(machine) != before, change.shown) << change.what;
  }
  // In the text mode: the 4000 bytes of the buffer and the 16 text colours.
  machine.vga().set_mode(hw::Vga::Mode::kText80x25);
  auto before = picture_source(machine);
  // Offset 3999 = 2 * 80 * 25 - 1 is the attribute of the bottom right cell.
  machine.memory().write8(hw::kTextMemory + 3999, 0x1F);
  EXPECT_NE(picture_source(machine), before) << "the last attribute";
  // Taken again after each change that counts; otherwise the next check would still see the
  // earlier difference.
  before = picture_source(machine);
  machine.memory().write8(hw::kTextMemory + 4000, 0x1F);
  EXPECT_EQ(picture_source(machine), before) << "past the text buffer";
  set_dac(15, 1, 2, 3);
  EXPECT_NE(picture_source(machine), before) << "text colour 15";
  before = picture_source(machine);
  set_dac(16, 1, 2, 3);
  EXPECT_EQ(picture_source(machine), before) << "palette entry 16, not a text colour";
}

TEST_F(FrameRenderTest, TextRowsAreUtf8WithTrailingBlanksCut) {
  // The cast matters where char is signed: 0xC9 would otherwise be a negative value.
  for (int c = 0; c < 3; ++c) set_cell(0, c, static_cast<std::uint8_t>("\xC9\xCD\xBB"[c]), 0x07);
  set_cell(1, 0, 'H', 0x07);
  set_cell(1, 1, 'i', 0x07);
  set_cell(1, 2, 0, 0x07);  // character 0 reads as a blank
  set_cell(1, 3, 'x', 0x07);
  set_cell(1, 4, 0, 0x07);  // trailing, like a blank
  // Cells 0 to 4 of this row are left untouched and must come out as five spaces, since only
  // trailing blanks are cut.
  set_cell(2, 5, 1, 0x07);
  set_cell(2, 6, 3, 0x07);
  set_cell(2, 7, 0x82, 0x07);
  set_cell(2, 8, 0xFF, 0x07);  // a no-break space is a character, not a blank
  set_cell(24, 79, 'z', 0x07);

  const std::vector<std::string> rows = text_rows(machine);
  // An empty row still has its entry, so an index into the result is the screen row.
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");  // ╔═╗
  EXPECT_EQ(rows[1], "Hi x");
  EXPECT_EQ(rows[2], "     \xE2\x98\xBA\xE2\x99\xA5\xC3\xA9\xC2\xA0");  // ☺♥é and U+00A0
  EXPECT_EQ(rows[3], "");
  // A character in the last column keeps the 79 blanks before it.
  EXPECT_EQ(rows[24], std::string(79, ' ') + "z");
}

}  // namespace
}  // namespace vemko::host
