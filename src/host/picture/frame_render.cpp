#include "host/picture/frame_render.h"

#include <algorithm>
#include <span>

#include "hardware/vga_rom.h"
#include "host/picture/cp437.h"

namespace vemko::host {

namespace {

// The line-graphics characters whose eighth column the VGA repeats into the ninth, so that
// horizontal lines and blocks run on across cells.
constexpr std::uint8_t kFirstLineGraphic = 0xC0;
constexpr std::uint8_t kLastLineGraphic = 0xDF;
// In the 320 x 200 mode each pixel row is two scan lines, and a panning step is four pixels.
constexpr int kGraphicsScanLinesPerRow = 2;
constexpr int kGraphicsPixelsPerPanStep = 4;
// Register 8's fields at their largest: bits 0-4 and bits 5-6.
constexpr int kLargestPresetRowScan = 0x1F;
constexpr int kLargestBytePanning = 3;
constexpr std::size_t kTextMemoryBytes = 2 * hw::kTextColumns * hw::kTextRows;

// Where picture_source()'s bytes keep each part: the mode byte, three 6-bit components for each
// palette entry the mode shows, then the display memory.
constexpr std::size_t kSourcePalette = 1;

int palette_entries(hw::Vga::Mode mode) {
  return mode == hw::Vga::Mode::kGraphics320x200 ? 256 : kTextColours;
}

std::span<const std::uint8_t> source_memory(const DisplayCopy& display) {
  const std::size_t start =
      kSourcePalette + 3 * static_cast<std::size_t>(palette_entries(display.mode));
  if (display.source.size() < start) return {};
  return std::span(display.source).subspan(start);
}

void fill_palette(const DisplayCopy& display, IndexedFrame& frame) {
  const int entries = palette_entries(display.mode);
  if (display.source.size() < kSourcePalette + 3 * static_cast<std::size_t>(entries)) return;
  frame.palette_size = entries;
  for (int i = 0; i < entries; ++i) {
    const auto* c = display.source.data() + kSourcePalette + 3 * static_cast<std::size_t>(i);
    frame.palette[static_cast<std::size_t>(i)] = {dac_to_8bit(c[0]), dac_to_8bit(c[1]),
                                                  dac_to_8bit(c[2])};
  }
}

IndexedFrame render_graphics(const DisplayCopy& display) {
  IndexedFrame frame;
  frame.width = hw::kGraphicsWidth;
  frame.height = hw::kGraphicsHeight;
  fill_palette(display, frame);
  const auto memory = source_memory(display);
  frame.pixels.assign(memory.begin(), memory.end());
  frame.pixels.resize(static_cast<std::size_t>(frame.width * frame.height));
  return frame;
}

// Whether pixel column x (0..8) of character c's glyph row is lit.
bool glyph_pixel(std::uint8_t c, std::uint8_t row_bits, int x) {
  if (x < 8) return (row_bits & (0x80 >> x)) != 0;
  return c >= kFirstLineGraphic && c <= kLastLineGraphic && (row_bits & 0x01) != 0;
}

IndexedFrame render_text(const DisplayCopy& display) {
  IndexedFrame frame;
  frame.width = kTextFrameWidth;
  frame.height = kTextFrameHeight;
  frame.pixels.resize(static_cast<std::size_t>(frame.width * frame.height));
  fill_palette(display, frame);

  const auto cells = source_memory(display);
  if (cells.size() < kTextMemoryBytes) return frame;
  for (int y = 0; y < frame.height; ++y) {
    const int row = y / kTextCellHeight;
    const int glyph_row = y % kTextCellHeight;
    for (int x = 0; x < frame.width; ++x) {
      const auto cell = static_cast<std::size_t>(2 * (row * hw::kTextColumns + x / kTextCellWidth));
      const std::uint8_t c = cells[cell];
      const std::uint8_t attribute = cells[cell + 1];
      const bool lit = glyph_pixel(c, hw::glyph_8x16(c)[glyph_row], x % kTextCellWidth);
      // Bit 7 (blink) is not shown: the background keeps its colour and the text stays still.
      frame.pixels[static_cast<std::size_t>(y * frame.width + x)] =
          static_cast<std::uint8_t>(lit ? (attribute & 0x0F) : ((attribute >> 4) & 0x07));
    }
  }
  return frame;
}

}  // namespace

Displacement display_displacement(const hw::Vga& vga) {
  // Register 9 is left out on purpose: the shake writes 1 into it, which would squash every text
  // row to two scan lines and leave the closing text unreadable for good.
  if (vga.mode() == hw::Vga::Mode::kGraphics320x200) {
    return {vga.preset_row_scan() / kGraphicsScanLinesPerRow,
            kGraphicsPixelsPerPanStep * vga.byte_panning()};
  }
  return {vga.preset_row_scan(), kTextCellWidth * vga.byte_panning()};
}

Displacement largest_displacement(hw::Vga::Mode mode) {
  if (mode == hw::Vga::Mode::kGraphics320x200) {
    return {kLargestPresetRowScan / kGraphicsScanLinesPerRow,
            kGraphicsPixelsPerPanStep * kLargestBytePanning};
  }
  return {kLargestPresetRowScan, kTextCellWidth * kLargestBytePanning};
}

DisplayCopy copy_display(const hw::Machine& machine) {
  return {machine.vga().mode(), picture_source(machine), display_displacement(machine.vga())};
}

IndexedFrame render_picture(const hw::Machine& machine) {
  return render_picture(copy_display(machine));
}

IndexedFrame render_picture(const DisplayCopy& display) {
  return display.mode == hw::Vga::Mode::kGraphics320x200 ? render_graphics(display)
                                                         : render_text(display);
}

IndexedFrame displace(const IndexedFrame& frame, Displacement displacement) {
  const int up = std::clamp(displacement.up, 0, frame.height);
  const int left = std::clamp(displacement.left, 0, frame.width);
  if (up == 0 && left == 0) return frame;
  IndexedFrame moved = frame;
  std::fill(moved.pixels.begin(), moved.pixels.end(), kBorderIndex);
  for (int y = 0; y + up < frame.height; ++y) {
    const auto from = frame.pixels.begin() + static_cast<std::ptrdiff_t>((y + up) * frame.width);
    std::copy(from + left, from + frame.width,
              moved.pixels.begin() + static_cast<std::ptrdiff_t>(y * frame.width));
  }
  return moved;
}

IndexedFrame render_display(const hw::Machine& machine) {
  return render_display(copy_display(machine));
}

IndexedFrame render_display(const DisplayCopy& display) {
  return displace(render_picture(display), display.displacement);
}

std::vector<std::uint8_t> picture_source(const hw::Machine& machine) {
  const hw::Vga& vga = machine.vga();
  const bool graphics = vga.mode() == hw::Vga::Mode::kGraphics320x200;
  const int entries = palette_entries(vga.mode());
  const auto memory = graphics
                          ? machine.memory().bytes(hw::kGraphicsMemory, hw::kGraphicsMemoryBytes)
                          : machine.memory().bytes(hw::kTextMemory, kTextMemoryBytes);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(1 + 3 * static_cast<std::size_t>(entries) + memory.size());
  bytes.push_back(graphics ? 1 : 0);
  for (int i = 0; i < entries; ++i) {
    const hw::Rgb6 c = vga.dac_entry(i);
    bytes.insert(bytes.end(), {c.r, c.g, c.b});
  }
  bytes.insert(bytes.end(), memory.begin(), memory.end());
  return bytes;
}

std::vector<std::string> text_rows(const hw::Machine& machine) {
  return text_rows(copy_display(machine));
}

std::vector<std::string> text_rows(const DisplayCopy& display) {
  if (display.mode != hw::Vga::Mode::kText80x25) return {};
  const auto cells = source_memory(display);
  if (cells.size() < kTextMemoryBytes) return {};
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
