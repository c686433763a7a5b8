#pragma once
// The picture the VGA puts on the monitor, as indexed pixels and their palette: what a window
// shows (before scaling) and what a screenshot holds.
//
// Graphics mode: 320 x 200 from display memory, palette the DAC's 256 entries.
// Text mode: 720 x 400, 80 x 25 cells of 9 x 16 pixels, palette the DAC's entries 0..15.
// CRT controller register 8 displaces the whole picture (the idle shake) without touching
// memory; the edges it uncovers show colour index 0, the border colour the BIOS leaves set.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hardware/machine.h"

namespace vemko::host {

inline constexpr int kTextCellWidth = 9;
inline constexpr int kTextCellHeight = 16;
inline constexpr int kTextFrameWidth = hw::kTextColumns * kTextCellWidth;  // 720
inline constexpr int kTextFrameHeight = hw::kTextRows * kTextCellHeight;   // 400
inline constexpr int kTextColours = 16;
// Index shown where register 8 has moved the picture away: the border (overscan) colour, which
// the BIOS sets to 0 and the game never changes.
inline constexpr std::uint8_t kBorderIndex = 0;

// One displayed picture: width * height palette indexes, row by row from the top.
struct IndexedFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  // Red, green, blue (0..255) of each index; only the first palette_size entries are used.
  std::array<std::array<std::uint8_t, 3>, 256> palette{};
  int palette_size = 0;
};

// A 6-bit DAC component (0..63) as an 8-bit colour value (0..255), rounded to nearest.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
  return static_cast<std::uint8_t>(((v & 0x3F) * 255 + 31) / 63);
}

// How far register 8 moves the displayed picture, in pixels of the frame: up and to the left.
struct Displacement {
  int up = 0;
  int left = 0;
  friend bool operator==(const Displacement&, const Displacement&) = default;
};

// Register 8's displacement in the VGA's current mode.
Displacement display_displacement(const hw::Vga& vga);

// The largest displacement register 8 can give in a mode: how much border a window must keep
// ready beside the picture.
Displacement largest_displacement(hw::Vga::Mode mode);

// What the display is made of, copied from the machine: the mode, the DAC entries the mode shows,
// the display memory it reads (64 000 bytes at most) and register 8's displacement. Taking one
// costs a few microseconds, so the window takes it while it holds the machine and renders,
// presents and writes files from it once it has let go.
struct DisplayCopy {
  hw::Vga::Mode mode = hw::Vga::Mode::kText80x25;
  // picture_source()'s bytes: the mode, the palette entries, the display memory.
  std::vector<std::uint8_t> source;
  Displacement displacement;
};

DisplayCopy copy_display(const hw::Machine& machine);

// The picture of the machine's current mode in its place, as register 8 = 0 shows it.
IndexedFrame render_picture(const hw::Machine& machine);
IndexedFrame render_picture(const DisplayCopy& display);

// The frame moved up and left by the displacement; the edges it uncovers show the border index.
IndexedFrame displace(const IndexedFrame& frame, Displacement displacement);

// The picture of the machine's current mode, with register 8's displacement applied.
IndexedFrame render_display(const hw::Machine& machine);
IndexedFrame render_display(const DisplayCopy& display);

// Everything the picture is made of, register 8 aside: the mode, the palette entries it uses and
// its display memory. Equal bytes give an equal render_picture(), so a window compares these
// instead of rendering to see whether the picture changed.
std::vector<std::uint8_t> picture_source(const hw::Machine& machine);

// The 25 rows of the text buffer as UTF-8 (code page 437), trailing blanks cut.
std::vector<std::string> text_rows(const hw::Machine& machine);
// The same from a copy; no rows when the copy is of the graphics mode.
std::vector<std::string> text_rows(const DisplayCopy& display);

}  // namespace vemko::host
