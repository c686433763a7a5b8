// Where the game runs from: the folder given, the current folder when it holds the game, else the
// demo installed with the program, then the one built with it; the disc likewise.

#include "run/game_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vemko::run {
namespace {

namespace fs = std::filesystem;

// A folder made of files (a name ending in '/' is a folder of its own).
void lay_out(const testing::TempDir& dir, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    if (entry.ends_with('/')) {
      fs::create_directories(dir.path() / entry);
    } else {
      dir.write(entry, "x");
    }
  }
}

TEST(GameFolderTest, AFolderHoldsTheGameByItsTileSheetOrTheGamesDataFolders) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    bool holds;
  };
  const Case cases[] = {
      {"the tile sheet", {"Sprite.DAT"}, true},
      {"the tile sheet in capitals", {"SPRITE.DAT"}, true},
      {"the tile sheet in small letters", {"sprite.dat"}, true},
      {"a folder named as the tile sheet", {"Sprite.DAT/"}, false},
      {"data with images", {"data/images/"}, true},
      {"data with menus", {"data/menus/"}, true},
      {"data with maps", {"data/maps/"}, true},
      {"data with sprites", {"data/spr/"}, true},
      {"data with sounds", {"data/wavs/"}, true},
      {"DATA and IMAGES in capitals", {"DATA/IMAGES/"}, true},
      {"a home folder's bare data", {"data/"}, false},
      {"a home folder's data of other things", {"data/photos/", "data/notes.txt"}, false},
      {"a file named images in data", {"data/images"}, false},
      {"a file named data", {"data"}, false},
      {"the game's folders without data", {"images/", "maps/"}, false},
      {"nothing at all", {}, false},
  };
  for (const Case& c : cases) {
    const testing::TempDir dir;
    lay_out(dir, c.entries);
    EXPECT_EQ(holds_game(dir.path()), c.holds) << c.what;
  }
}

TEST(GameFolderTest, TheGamesFolderIsTheOneGivenTheCurrentOneOrTheDemosInThatOrder) {
  enum Where { kGiven, kHere, kInstalled, kBuilt };
  struct Case {
    const char* what;
    bool given;
    std::vector<std::string> here;
    bool installed_known;  // the program can tell where it lies
    bool installed_game, built_game;
    Where found;
  };
  const Case cases[] = {
      {"--root given, even over a game here", true, {"Sprite.DAT"}, true, true, true, kGiven},
      {"a game here, over the demos", false, {"Sprite.DAT"}, true, true, true, kHere},
      {"a game's data here", false, {"data/maps/"}, true, true, true, kHere},
      {"installed content beside the program", false, {}, true, true, true, kInstalled},
      {"a home folder's bare data is no game", false, {"data/"}, true, true, true, kInstalled},
      {"built content when none is installed", false, {}, true, false, true, kBuilt},
      {"built content when the program cannot tell where it lies",
       false,
       {},
       false,
       true,
       true,
       kBuilt},
      {"no demo at all: here all the same", false, {}, true, false, false, kHere},
  };
  for (const Case& c : cases) {
    const testing::TempDir here, installed, built, given;
    lay_out(here, c.here);
    if (c.installed_game) lay_out(installed, {"game/"});
    if (c.built_game) lay_out(built, {"game/"});
    std::vector<fs::path> demos;
    if (c.installed_known) demos.push_back(installed.path());
    demos.push_back(built.path());
    const fs::path expected[] = {given.path(), here.path(), installed.path() / "game",
                                 built.path() / "game"};
    const auto root =
        game_root(c.given ? std::optional(given.path()) : std::nullopt, demos, here.path());
    EXPECT_EQ(root, expected[c.found]) << c.what;
  }
}

TEST(GameFolderTest, TheDiscIsTheOneGivenOrTheFirstDemosDisc) {
  struct Case {
    const char* what;
    bool given, installed_disc, built_disc;
    int found;  // 0 given, 1 installed, 2 built, -1 none
  };
  const Case cases[] = {
      {"--cd given, over the demo discs", true, true, true, 0},
      {"the installed disc", false, true, true, 1},
      {"the built disc when none is installed", false, false, true, 2},
      {"no disc at all", false, false, false, -1},
  };
  for (const Case& c : cases) {
    const testing::TempDir installed, built;
    if (c.installed_disc) lay_out(installed, {"disc/vemko.cue"});
    if (c.built_disc) lay_out(built, {"disc/vemko.cue"});
    // A folder where the sheet should be is no disc.
    if (!c.installed_disc) lay_out(installed, {"disc/vemko.cue/"});
    const fs::path given = "/somewhere/else.cue";
    const auto disc =
        disc_image(c.given ? std::optional(given) : std::nullopt, {installed.path(), built.path()});
    const std::optional<fs::path> expected[] = {given, installed.path() / "disc/vemko.cue",
                                                built.path() / "disc/vemko.cue"};
    EXPECT_EQ(disc, c.found < 0 ? std::nullopt : expected[c.found]) << c.what;
  }
}

}  // namespace
}  // namespace vemko::run
