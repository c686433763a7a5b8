/*
 * Turns the hand-written text sources into the structures the builder works with. text_lines does
 * the splitting for both parsers, which then skip blank and # lines and give back a Failure for
 * the first fault instead of a half-filled result.
 */
#include "content_builder/sources.h"

#include <map>
#include <sstream>

#include "content_builder/tiles.h"

namespace vemko::tools {

// Blank lines stay in, so skipping them is left to the caller; a line end at the very end of the
// text adds no empty line.
std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Result<MenuFile> parse_menu_source(const std::string& text) {
  MenuFile menu;
  bool items = false;
  // Pointers into the local menu, so a value is written straight to its field.
  std::map<std::string, std::int16_t*> fields{
      {"left", &menu.left},        {"top", &menu.top},
      {"width", &menu.width},      {"frame", &menu.frame_colour},
      {"item", &menu.item_colour}, {"selected", &menu.selected_colour}};
  for (const std::string& line : text_lines(text)) {
    if (line.empty() || line[0] == '#') continue;
    // Once "items" is seen, each further line is an item as it stands, even one such as "left 3",
    // so the fields have to come first.
    if (items) {
      menu.items.push_back(line);
      continue;
    }
    std::istringstream words(line);
    std::string key;
    int value = 0;
    words >> key;
    if (key == "items") {
      items = true;
    } else if (fields.count(key) && (words >> value)) {
      *fields[key] = static_cast<std::int16_t>(value);
    } else {
      return Failure{"menu source: bad line \"" + line + "\""};
    }
  }
  if (menu.items.empty()) return Failure{"menu source: no items"};
  if (auto problem = menu_layout_problem(menu); !problem.empty()) {
    return Failure{"menu source: " + problem};
  }
  return menu;
}

Result<HeroFrame> parse_frame_source(const std::string& text) {
  using namespace world_colour;
  const std::map<char, std::uint8_t> colours{{'K', kBlack}, {'S', kSkin},  {'s', kSkinShade},
                                             {'H', kHair},  {'T', kTunic}, {'t', kTunicShade},
                                             {'B', kBelt},  {'b', kBoots}, {'W', kWhite}};
  std::vector<std::string> rows;
  for (const std::string& line : text_lines(text))
    if (!line.empty() && line[0] != '#') rows.push_back(line);
  if (rows.size() != kFrameSize) return Failure{"frame source: 16 rows are needed"};
  HeroFrame frame;
  for (int y = 0; y < kFrameSize; ++y) {
    if (rows[y].size() != kFrameSize) {
      // Counts picture rows, not lines of the file, as blank and comment lines were dropped
      // before.
      return Failure{"frame source: row " + std::to_string(y + 1) + " is not 16 characters"};
    }
    for (int x = 0; x < kFrameSize; ++x) {
      const char c = rows[y][x];
      // A dot writes nothing, leaving the pixel as a fresh HeroFrame has it.
      if (c == '.') continue;
      const auto found = colours.find(c);
      if (found == colours.end())
        return Failure{std::string("frame source: unknown colour letter ") + c};
      frame[kFrameSize * y + x] = found->second;
    }
  }
  return frame;
}

}  // namespace vemko::tools
