#pragma once
// Reading the hand-written sources in content/: menus, hero frames, texts.
//
// A menu source (content/menus/NNN.txt): lines "left N", "top N", "width N", "frame N",
// "item N", "selected N", then "items" and one item text a line. # starts a comment line.
//
// A hero frame source (content/sprites/vemkoN.txt): 16 lines of 16 characters, one a pixel;
// "." is transparent, the other letters are the colours named in tiles.h (K black, S skin,
// s skin shade, H hair, T tunic, t tunic shade, B belt, b boots, W white).

#include <string>
#include <vector>

#include "formats/hero_frame.h"
#include "formats/menu_file.h"
#include "formats/result.h"

namespace vemko::tools {

Result<MenuFile> parse_menu_source(const std::string& text);
Result<HeroFrame> parse_frame_source(const std::string& text);
// The lines of a text file, line ends of either kind; comment lines (#) kept, the "# " of a
// heading is meaningful to the pictures.
std::vector<std::string> text_lines(const std::string& text);

}  // namespace vemko::tools
