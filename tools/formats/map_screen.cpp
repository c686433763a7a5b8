/*
 * Converts one map screen between its cells, the game's text file and a CSV laid out as the screen
 * looks. The map file runs down the columns and the CSV along the rows, so the two pairs of
 * functions nest their loops the opposite way round. Both parsers check the tile range before they
 * store a number, and both stop at the first bad one with a message that says where it is.
 */
#include "formats/map_screen.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "formats/crlf.h"
#include "formats/tile_sheet.h"
#include "platform/text_field.h"

namespace vemko::tools {

namespace {
bool is_tile(int value) { return value >= 0 && value < kTileCount; }
}  // namespace

// The coordinates are joined without a separator, so a name is unambiguous only while both are
// single digits: 3 and 7 give "map37".
std::string map_file_name(int world_x, int world_y) {
  return "map" + std::to_string(world_x) + std::to_string(world_y);
}

std::string map_file_text(const MapScreen& screen) {
  std::string text;
  for (int x = 0; x < kMapColumns; ++x) {
    for (int y = 0; y < kMapRows; ++y) {
      text += std::to_string(screen.at(x, y));
      // The line feed after row 11 closes a column's line; crlf_lines then puts the carriage
      // return before it.
      text += y + 1 < kMapRows ? "," : "\n";
    }
  }
  return crlf_lines(text);
}

// Stops after the 240th number, so whatever follows it in the text is not looked at.
Result<MapScreen> parse_map_file(const std::string& text) {
  platform::TextFieldReader reader(text);
  MapScreen screen;
  for (int x = 0; x < kMapColumns; ++x) {
    for (int y = 0; y < kMapRows; ++y) {
      const auto value = reader.read_number();
      // Counted from 1 for the messages: column 2, row 3 is item 12 * 2 + 3 + 1 = 28.
      const int item = kMapRows * x + y + 1;
      if (!value) {
        return Failure{"map item " + std::to_string(item) + " (column " + std::to_string(x) +
                       ", row " + std::to_string(y) + ") cannot be read"};
      }
      if (!is_tile(*value)) {
        return Failure{"map item " + std::to_string(item) + " is " + std::to_string(*value) +
                       ", no tile of 0..151"};
      }
      screen.at(x, y) = *value;
    }
  }
  return screen;
}

std::string map_csv_text(const MapScreen& screen) {
  std::string text;
  for (int y = 0; y < kMapRows; ++y) {
    for (int x = 0; x < kMapColumns; ++x) {
      text += std::to_string(screen.at(x, y));
      text += x + 1 < kMapColumns ? "," : "\n";
    }
  }
  return text;
}

Result<MapScreen> parse_map_csv(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are dropped, so the line numbers in the messages below count only the lines that
    // hold something.
    if (!line.empty()) lines.push_back(line);
  }
  if (lines.size() != kMapRows) {
    return Failure{"map CSV: " + std::to_string(lines.size()) + " lines instead of 12"};
  }
  MapScreen screen;
  for (int y = 0; y < kMapRows; ++y) {
    std::vector<std::string> fields;
    std::istringstream row(lines[y]);
    // getline yields nothing after a final comma, so one comma behind the twentieth number adds no
    // field.
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    if (fields.size() != kMapColumns) {
      return Failure{"map CSV line " + std::to_string(y + 1) + ": " +
                     std::to_string(fields.size()) + " numbers instead of 20"};
    }
    for (int x = 0; x < kMapColumns; ++x) {
      const std::string& f = fields[x];
      const auto first = f.find_first_not_of(' ');
      const auto last = f.find_last_not_of(' ');
      int value = -1;
      // Spaces around a number are cut off; a field of spaces alone, or an empty one, gives begin
      // == end and is refused.
      const char* begin = first == std::string::npos ? f.data() : f.data() + first;
      const char* end = last == std::string::npos ? f.data() : f.data() + last + 1;
      const auto [ptr, ec] = std::from_chars(begin, end, value);
      // ptr must reach end, or "12x" would pass as 12. A minus sign does parse, so "-1" is left
      // for is_tile to refuse.
      if (ec != std::errc() || ptr != end || begin == end || !is_tile(value)) {
        return Failure{"map CSV line " + std::to_string(y + 1) + ", column " +
                       std::to_string(x + 1) + ": \"" + f + "\" is no tile number 0..151"};
      }
      screen.at(x, y) = static_cast<std::int16_t>(value);
    }
  }
  return screen;
}

}  // namespace vemko::tools
