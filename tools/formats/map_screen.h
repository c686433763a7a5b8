#pragma once
// Map screens "data\maps\mapXY" (X the world column, Y the world row, row 0 at the bottom): text
// files of 240 numbers read one field at a time, column by column: the first 12 are column 0,
// rows 0..11 from the top, then column 1, and so on to column 19.
//
// As CSV for content makers: 12 lines of 20 numbers, the screen as it looks.

#include <array>
#include <cstdint>
#include <string>

#include "formats/result.h"

namespace vemko::tools {

inline constexpr int kMapColumns = 20;
inline constexpr int kMapRows = 12;
inline constexpr int kWorldScreens = 10;  // a side of the 10 x 10 world

// Cell (x, y) is element 12 * x + y: the file's own order.
struct MapScreen {
  std::array<std::int16_t, kMapColumns * kMapRows> cells{};
  std::int16_t& at(int x, int y) { return cells[kMapRows * x + y]; }
  std::int16_t at(int x, int y) const { return cells[kMapRows * x + y]; }
  bool operator==(const MapScreen&) const = default;
};

// The file name of the screen at world column x and row y: "map" + digits.
std::string map_file_name(int world_x, int world_y);

// One column a line, 12 numbers separated by commas, CR LF line ends.
std::string map_file_text(const MapScreen& screen);
// Reads 240 numbers the way the game does; refused when fewer can be read, or when one is
// outside 0..151 (no tile of the sheet).
Result<MapScreen> parse_map_file(const std::string& text);

std::string map_csv_text(const MapScreen& screen);
// Refused unless there are 12 lines of 20 whole numbers 0..151.
Result<MapScreen> parse_map_csv(const std::string& text);

}  // namespace vemko::tools
