#include "host/frame_render.h"

#include <algorithm>
#include <span>

#include "hardware/vga_rom.h"
#include "host/cp437.h"

namespace vemko::host {

namespace {

// Index shown where register 8 has moved the picture away: the border (overscan) colour, which
// the BIOS sets to 0 and the game never changes.
constexpr std::uint8_t kBorderIndex = 0;
// The line-graphics characters whose eighth column the VGA repeats into the ninth, so that
// horizontal lines and blocks run on across cells.
constexpr std::uint8_t kFirstLineGraphic = 0xC0;
constexpr std::uint8_t kLastLineGraphic = 0xDF;
// In the 320 x 200 mode each pixel row is two scan lines, and a panning step is four pixels.
constexpr int kGraphicsScanLinesPerRow = 2;
constexpr int kGraphicsPixelsPerPanStep = 4;

void fill_palette(const hw::Vga& vga, IndexedFrame& frame, int entries) {
  frame.palette_size = entries;
  for (int i = 0; i < entries; ++i) {
    const hw::Rgb6 c = vga.dac_entry(i);
    frame.palette[i] = {dac_to_8bit(c.r), dac_to_8bit(c.g), dac_to_8bit(c.b)};
  }
}

IndexedFrame render_graphics(const hw::Machine& machine) {
  const hw::Vga& vga = machine.vga();
  IndexedFrame frame;
  frame.width = hw::kGraphicsWidth;
  frame.height = hw::kGraphicsHeight;
  frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), kBorderIndex);
  fill_palette(vga, frame, 256);

  const int up = vga.preset_row_scan() / kGraphicsScanLinesPerRow;
  const int left = kGraphicsPixelsPerPanStep * vga.byte_panning();
  const auto memory = machine.memory().bytes(hw::kGraphicsMemory, hw::kGraphicsMemoryBytes);
  for (int y = 0; y + up < frame.height; ++y) {
    const auto source = memory.subspan(static_cast<std::size_t>((y + up) * frame.width + left),
                                       static_cast<std::size_t>(frame.width - left));
    std::copy(source.begin(), source.end(),
              frame.pixels.begin() + static_cast<std::ptrdiff_t>(y * frame.width));
  }
  return frame;
}

// Whether pixel column x (0..8) of character c's glyph row is lit.
bool glyph_pixel(std::uint8_t c, std::uint8_t row_bits, int x) {
  if (x < 8) return (row_bits & (0x80 >> x)) != 0;
  return c >= kFirstLineGraphic && c <= kLastLineGraphic && (row_bits & 0x01) != 0;
}

IndexedFrame render_text(const hw::Machine& machine) {
  const hw::Vga& vga = machine.vga();
  IndexedFrame frame;
  frame.width = kTextFrameWidth;
  frame.height = kTextFrameHeight;
  frame.pixels.assign(static_cast<std::size_t>(frame.width * frame.height), kBorderIndex);
  fill_palette(vga, frame, kTextColours);

  // Register 9 is left out on purpose: the shake writes 1 into it, which would squash every row
  // to two scan lines and leave the closing text unreadable for good.
  const int up = vga.preset_row_scan();
  const int left = kTextCellWidth * vga.byte_panning();
  const auto cells = machine.memory().bytes(hw::kTextMemory, 2 * hw::kTextColumns * hw::kTextRows);
  for (int y = 0; y + up < frame.height; ++y) {
    const int source_y = y + up;
    const int row = source_y / kTextCellHeight;
    const int glyph_row = source_y % kTextCellHeight;
    for (int x = 0; x + left < frame.width; ++x) {
      const int source_x = x + left;
      const auto cell =
          static_cast<std::size_t>(2 * (row * hw::kTextColumns + source_x / kTextCellWidth));
      const std::uint8_t c = cells[cell];
      const std::uint8_t attribute = cells[cell + 1];
      const bool lit = glyph_pixel(c, hw::glyph_8x16(c)[glyph_row], source_x % kTextCellWidth);
      // Bit 7 (blink) is not shown: the background keeps its colour and the text stays still.
      frame.pixels[static_cast<std::size_t>(y * frame.width + x)] =
          static_cast<std::uint8_t>(lit ? (attribute & 0x0F) : ((attribute >> 4) & 0x07));
    }
  }
  return frame;
}

}  // namespace

IndexedFrame render_display(const hw::Machine& machine) {
  return machine.vga().mode() == hw::Vga::Mode::kGraphics320x200 ? render_graphics(machine)
                                                                 : render_text(machine);
}

std::vector<std::string> text_rows(const hw::Machine& machine) {
  const auto cells = machine.memory().bytes(hw::kTextMemory, 2 * hw::kTextColumns * hw::kTextRows);
  std::vector<std::string> rows;
  rows.reserve(hw::kTextRows);
  for (int row = 0; row < hw::kTextRows; ++row) {
    std::string bytes;
    for (int column = 0; column < hw::kTextColumns; ++column) {
      bytes.push_back(static_cast<char>(
          cells[static_cast<std::size_t>(2 * (row * hw::kTextColumns + column))]));
    }
    // Character 0 shows nothing, like a blank, so both count as trailing blanks.
    const auto end = bytes.find_last_not_of(std::string_view("\0 ", 2));
    bytes.resize(end == std::string::npos ? 0 : end + 1);
    rows.push_back(cp437_to_utf8(bytes));
  }
  return rows;
}

}  // namespace vemko::host
