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

// The game's own folders under data/, each a folder of its own.
const std::vector<std::string> kDataFolders = {"data/images/", "data/menus/", "data/maps/",
                                               "data/spr/", "data/wavs/"};

std::vector<std::string> with(std::vector<std::string> entries,
                              const std::vector<std::string>& more) {
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

TEST(GameFolderTest, AFolderHoldsTheGameByItsTileSheetAndTheGamesDataFolders) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    bool holds;
  };
  const Case cases[] = {
      {"the tile sheet and the data folders", with({"Sprite.DAT"}, kDataFolders), true},
      {"the tile sheet in capitals", with({"SPRITE.DAT"}, kDataFolders), true},
      {"the tile sheet in small letters", with({"sprite.dat"}, kDataFolders), true},
      {"DATA and its folders in capitals",
       {"Sprite.DAT", "DATA/IMAGES/", "DATA/MENUS/", "DATA/MAPS/", "DATA/SPR/", "DATA/WAVS/"},
       true},
      {"the tile sheet alone", {"Sprite.DAT"}, false},
      {"a folder named as the tile sheet", with({"Sprite.DAT/"}, kDataFolders), false},
      {"the data folders without the tile sheet", kDataFolders, false},
      {"a home folder's data/images of holiday pictures", {"data/images/holiday.png"}, false},
      {"the tile sheet and data without sounds",
       {"Sprite.DAT", "data/images/", "data/menus/", "data/maps/", "data/spr/"},
       false},
      {"a home folder's bare data", {"data/"}, false},
      {"a file named images in data", {"Sprite.DAT", "data/images"}, false},
      {"a file named data", {"Sprite.DAT", "data"}, false},
      {"the game's folders without data",
       {"Sprite.DAT", "images/", "menus/", "maps/", "spr/", "wavs/"},
       false},
      {"nothing at all", {}, false},
  };
  for (const Case& c : cases) {
    const testing::TempDir dir;
    lay_out(dir, c.entries);
    EXPECT_EQ(holds_game(dir.path()), c.holds) << c.what;
  }
}

// What a folder lacks of the files the game reads, compared in any case as the game opens them,
// and the one line that says so.
TEST(GameFolderTest, AFolderThatLacksFilesTheGameReadsIsToldWhich) {
  const testing::TempDir dir;
  std::vector<std::string> all = game_files();
  ASSERT_EQ(all.size(), 1u + 21u + 4u + 3u + 100u + 2u);
  EXPECT_EQ(missing_game_files(dir.path()), all);
  const auto nothing = missing_files_notice(dir.path(), all);
  ASSERT_TRUE(nothing);
  EXPECT_EQ(*nothing, "the game folder \"" + dir.path().string() +
                          "\" lacks every one of the 131 files the game reads: Sprite.DAT, "
                          "data/images/quorlin.IMG, data/images/quorlin.PAL, "
                          "data/images/Copyrigt.IMG, data/images/Copyrigt.PAL and 126 more; the "
                          "game goes on without them");

  // All but three, some in other capitals than the game's; a folder named as a file is no file.
  for (const std::string& file : all) {
    if (file == "Sprite.DAT" || file == "data/menus/menu.004" || file == "data/wavs/welcome.WAV")
      continue;
    std::string name = file;
    if (file == "data/maps/map37") name = "data/maps/MAP37";
    if (file == "data/images/title.IMG") name = "data/images/TITLE.img";
    dir.write(name, "x");
  }
  fs::create_directories(dir.path() / "data/wavs/welcome.WAV");
  const std::vector<std::string> three = {"Sprite.DAT", "data/menus/menu.004",
                                          "data/wavs/welcome.WAV"};
  EXPECT_EQ(missing_game_files(dir.path()), three);
  EXPECT_EQ(missing_files_notice(dir.path(), three),
            "the game folder \"" + dir.path().string() +
                "\" lacks 3 of the 131 files the game reads: Sprite.DAT, data/menus/menu.004, "
                "data/wavs/welcome.WAV; the game goes on without them");

  dir.write("SPRITE.DAT", "x");
  dir.write("data/menus/MENU.004", "x");
  fs::remove(dir.path() / "data/wavs/welcome.WAV");
  dir.write("data/wavs/Welcome.wav", "x");
  EXPECT_EQ(missing_game_files(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(missing_files_notice(dir.path(), {}), std::nullopt);
}

// The notices at the start: a folder of the player's that lacks files is told which; the demo's
// folder is not looked into.
TEST(GameFolderTest, TheStartNoticesAreAboutThePlayersOwnFolderOnly) {
  const testing::TempDir mine, demo;
  lay_out(demo, {"game/"});
  const std::vector<fs::path> demos = {demo.path()};
  const auto notices = game_folder_notices(mine.path(), demos);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], missing_files_notice(mine.path(), game_files()));
  EXPECT_EQ(game_folder_notices(demo.path() / "game", demos), std::vector<std::string>{});
}

// The demo built with the program lacks nothing.
TEST(GameFolderTest, TheBuiltDemoHasEveryFileTheGameReads) {
  const fs::path built = fs::path(VEMKO_BINARY).parent_path() / "game";
  ASSERT_TRUE(fs::is_directory(built)) << built;
  EXPECT_EQ(missing_game_files(built), std::vector<std::string>{});
}

TEST(GameFolderTest, TheGamesFolderIsTheOneGivenTheCurrentOneOrTheDemosInThatOrder) {
  const std::vector<std::string> kGame = with({"Sprite.DAT"}, kDataFolders);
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
      {"a game here, over the demos", false, kGame, true, true, true, kHere},
      {"a tile sheet alone here is no game", false, {"Sprite.DAT"}, true, true, true, kInstalled},
      {"a home folder's data/images is no game",
       false,
       {"data/images/holiday.png"},
       true,
       true,
       true,
       kInstalled},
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
