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

// The picture of the machine's current mode, with register 8's displacement applied.
IndexedFrame render_display(const hw::Machine& machine);

// The 25 rows of the text buffer as UTF-8 (code page 437), trailing blanks cut.
std::vector<std::string> text_rows(const hw::Machine& machine);

}  // namespace vemko::host
