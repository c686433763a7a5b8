#pragma once
// The game's full-screen pictures, each with its own palette, painted from the texts and menu
// layouts in content/.

#include <map>
#include <string>
#include <vector>

#include "formats/menu_file.h"
#include "formats/picture.h"

namespace vemko::tools {

struct PictureFile {
  Picture picture{};
  Palette palette{};
};

struct PictureTexts {
  std::vector<std::string> copyright;  // the copyright screen's lines
  std::vector<std::string> credits;    // the credits' lines, a heading first
  std::vector<std::string> about;      // the about-the-maker lines, a heading first
};

// The ten pictures by the names the game gives them ("Credits" serves "credits" too, the game's
// names being matched without regard to case), laid out for the menus that stand on them
// (menus keyed "001".."004").
std::map<std::string, PictureFile> make_pictures(const PictureTexts& texts,
                                                 const std::map<std::string, MenuFile>& menus);

}  // namespace vemko::tools
