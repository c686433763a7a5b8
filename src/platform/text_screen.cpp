/*
 * Keeps a 1-based cursor and a colour, and writes text straight into display memory. The machine's
 * current mode is asked each time, so it decides between glyph pixels and pairs of character and
 * attribute. print_line draws at the cursor and calls end_line, which moves down or scrolls;
 * draw_character does no wrapping of its own and needs a cursor inside the grid.
 */
#include "platform/text_screen.h"

#include <algorithm>
#include <cstring>

#include "hardware/machine.h"
#include "hardware/vga_rom.h"

namespace vemko::platform {

namespace {
constexpr int kScrollRows = 24;  // rows 1..24 scroll; row 25 stays
constexpr std::uint8_t kBlankAttribute = 0x07;
}  // namespace

bool TextScreen::graphics() const {
  return machine_.vga().mode() == hw::Vga::Mode::kGraphics320x200;
}

int TextScreen::columns() const { return graphics() ? kGraphicsTextColumns : hw::kTextColumns; }

void TextScreen::set_graphics_mode() {
  // In graphics mode already, the call keeps cursor, colour and picture; set_text_mode resets them
  // each time.
  if (graphics()) return;
  machine_.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
  row_ = column_ = 1;
  colour_ = 15;
}

void TextScreen::set_text_mode() {
  machine_.vga().set_mode(hw::Vga::Mode::kText80x25);
  row_ = column_ = 1;
  colour_ = 7;
}

void TextScreen::clear() {
  auto& memory = machine_.memory();
  if (graphics()) {
    auto pixels = memory.bytes(hw::kGraphicsMemory, hw::kGraphicsMemoryBytes);
    std::fill(pixels.begin(), pixels.end(), 0);
  } else {
    for (int cell = 0; cell < hw::kTextColumns * hw::kTextRows; ++cell) {
      memory.write8(hw::kTextMemory + 2 * cell, ' ');
      memory.write8(hw::kTextMemory + 2 * cell + 1, kBlankAttribute);
    }
  }
  // The cursor goes home but the colour stays.
  row_ = column_ = 1;
}

bool TextScreen::set_position(int row, int column) {
  if (row < 1 || row > hw::kTextRows || column < 1 || column > columns()) return false;
  row_ = row;
  column_ = column;
  return true;
}

bool TextScreen::set_colour(int colour) {
  if (colour < 0 || colour > 255) return false;
  colour_ = colour;
  return true;
}

void TextScreen::print_line(std::string_view text) {
  const int length = static_cast<int>(text.size());
  // With 40 columns and the cursor in column 31, 10 characters end in column 40 and fit; 11 start
  // on the next row.
  if (column_ != 1 && column_ + length - 1 > columns()) end_line();
  for (char c : text) {
    // Wrapping before a character, not after one, keeps a text of exactly 40 characters from
    // ending two lines.
    if (column_ > columns()) end_line();
    draw_character(static_cast<std::uint8_t>(c));
    ++column_;
  }
  end_line();
}

void TextScreen::draw_character(std::uint8_t c) {
  auto& memory = machine_.memory();
  if (!graphics()) {
    // Two bytes a cell: row 2, column 3 of 80 columns lies 2 * (80 + 2) = 164 bytes in.
    const std::uint32_t cell =
        hw::kTextMemory + 2 * ((row_ - 1) * hw::kTextColumns + (column_ - 1));
    memory.write8(cell, c);
    memory.write8(cell + 1, static_cast<std::uint8_t>(colour_));
    return;
  }
  const auto glyph = hw::glyph_8x8(c);
  const int x0 = kTextCellPixels * (column_ - 1);
  const int y0 = kTextCellPixels * (row_ - 1);
  for (int y = 0; y < kTextCellPixels; ++y) {
    auto line =
        memory.bytes(hw::kGraphicsMemory + (y0 + y) * hw::kGraphicsWidth + x0, kTextCellPixels);
    for (int x = 0; x < kTextCellPixels; ++x) {
      // The glyph's highest bit is its leftmost pixel.
      line[x] = (glyph[y] & (0x80 >> x)) ? static_cast<std::uint8_t>(colour_) : 0;
    }
  }
}

void TextScreen::end_line() {
  column_ = 1;
  // Row 25 is reached only through set_position; ending a line there scrolls the rows above and
  // leaves its text standing.
  if (row_ >= kScrollRows) {
    row_ = kScrollRows;
    scroll_up();
  } else {
    ++row_;
  }
}

void TextScreen::scroll_up() {
  auto& memory = machine_.memory();
  if (graphics()) {
    constexpr std::size_t kRowBytes = kTextCellPixels * hw::kGraphicsWidth;
    auto rows = memory.bytes(hw::kGraphicsMemory, kScrollRows * kRowBytes);
    // Source and target overlap by 22 rows, hence memmove and not memcpy.
    std::memmove(rows.data(), rows.data() + kRowBytes, (kScrollRows - 1) * kRowBytes);
    std::fill(rows.end() - kRowBytes, rows.end(), 0);
    return;
  }
  constexpr std::size_t kRowBytes = 2 * hw::kTextColumns;
  auto rows = memory.bytes(hw::kTextMemory, kScrollRows * kRowBytes);
  std::memmove(rows.data(), rows.data() + kRowBytes, (kScrollRows - 1) * kRowBytes);
  for (std::size_t i = (kScrollRows - 1) * kRowBytes; i < rows.size(); i += 2) {
    rows[i] = ' ';
    rows[i + 1] = kBlankAttribute;
  }
}

}  // namespace vemko::platform
