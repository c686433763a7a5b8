// The built program walking a small world headless, driven by key scripts and checked by its shots.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/png_reader.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/world_files.h"

namespace vemko {
namespace {

using testing::run_vemko;
using testing::TilePixel;

constexpr std::uint8_t kLogoColour = 41;

// Map screen (X, Y) marks its own place: tile 1 down column X, tile 2 along row Y, 3 where they
// cross, 0 elsewhere; all of them ground.
int Marker(int world_x, int world_y, int x, int y) {
  return (x == world_x ? 1 : 0) + (y == world_y ? 2 : 0);
}

class WorldRunTest : public ::testing::Test {
 protected:
  WorldRunTest() {
    Write("Sprite.DAT", testing::BlockFileBytes(testing::TileSheetData(20)));
    for (int f = 0; f < 3; ++f)
      Write("data/spr/vemko" + std::to_string(f) + ".spr",
            testing::BlockFileBytes(testing::FrameData(testing::HeroFrame(f))));
    Write("data/images/default.PAL", testing::PaletteFileBytes(1));
    Write("data/images/quorlin.IMG", testing::PictureFileBytes(kLogoColour));
    Write("data/images/quorlin.PAL", testing::PaletteFileBytes(2));
    Write("data/menus/menu.004", testing::MenuFileText(7));
    for (int wx = 0; wx < 10; ++wx)
      for (int wy = 0; wy < 10; ++wy)
        Write("data/maps/map" + std::to_string(wx) + std::to_string(wy),
              testing::MapFileText([wx, wy](int x, int y) { return Marker(wx, wy, x, y); }));
  }

  void Write(const std::string& name, const std::string& bytes) {
    dir.write("game/" + name, bytes);
  }

  testing::ProgramRun Run(const std::string& script, const std::vector<std::string>& tail) {
    dir.write("play.keys", script);
    std::vector<std::string> args = {"--root", "game", "--keys", "play.keys", "--shots", "shots"};
    args.insert(args.end(), tail.begin(), tail.end());
    return run_vemko(dir.path(), args);
  }

  std::optional<testing::StoredPng> Shot(const std::string& name) const {
    return testing::read_png(dir.path() / "shots" / (name + ".png"));
  }

  // The shot shows the map `tile` with hero frame `frame` at (hero_x, hero_y), and black below.
  void ExpectWorldShot(const std::string& name, const std::function<int(int x, int y)>& tile,
                       int hero_x, int hero_y, int frame) {
    const auto png = Shot(name);
    ASSERT_TRUE(png) << name;
    const testing::Frame hero = testing::HeroFrame(frame);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const int cx = x / 16, cy = y / 16;
        int expected = 0;
        if (y < 192) {
          const int t = tile(cx, cy);
          expected = t >= 0 && t < 20 ? TilePixel(t, x % 16, y % 16) : 0;
          const std::int16_t w = hero[16 * (x % 16) + y % 16];
          if (cx == hero_x && cy == hero_y && w > 0) expected = w & 0xFF;
        }
        ASSERT_EQ(png->pixels[320 * y + x], expected) << name << " at " << x << ", " << y;
      }
  }

  testing::TempDir dir;
};

std::string Keys(const std::string& name, int count) {
  std::string line = "key";
  for (int i = 0; i < count; ++i) line += " " + name;
  return line + "\n";
}

// From the pause menu's quit through the (missing) title pictures and menus to the end.
const std::string kQuitToTheEnd =
    "key Esc Down Down Down Down Down Down Enter\nkey Enter Enter Enter Esc Esc\nkey Enter\n";

TEST_F(WorldRunTest, AWalkThroughAllHundredScreensEndsWhereTheEdgesLead) {
  std::string script = "shot start\n";
  // Along the world's rows, upwards: right along the even rows, left along the odd ones.
  for (int wy = 0; wy < 10; ++wy) {
    const std::string along = wy % 2 == 0 ? "Right" : "Left";
    for (int wx = 0; wx < 10; ++wx) script += Keys(along, wx < 9 ? 20 : 19);
    if (wy < 9) script += Keys("Up", 12);  // over the top edge, then up to row 0
  }
  script += "shot rows\n";
  // Down and up the world's columns, left to right.
  for (int wx = 0; wx < 10; ++wx) {
    const std::string along = wx % 2 == 0 ? "Down" : "Up";
    for (int wy = 0; wy < 10; ++wy) script += Keys(along, wy < 9 ? 12 : 11);
    if (wx < 9) script += Keys("Right", 20);
  }
  script += "shot columns\n";
  // The world's top-right corner: its outer edges lead nowhere.
  script += Keys("Up", 1) + Keys("Right", 20) + Keys("Down", 1) + Keys("Up", 2) + "shot corner\n";
  script += kQuitToTheEnd;

  const auto run = Run(script, {"/debug"});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto marker = [](int wx, int wy) {
    return [wx, wy](int x, int y) { return Marker(wx, wy, x, y); };
  };
  ExpectWorldShot("start", marker(0, 0), 0, 0, 0);
  ExpectWorldShot("rows", marker(0, 9), 0, 0, 0);
  ExpectWorldShot("columns", marker(9, 9), 0, 0, 0);
  ExpectWorldShot("corner", marker(9, 9), 19, 0, 0);
}

TEST_F(WorldRunTest, OnlyTheDebugSwitchItselfStartsTheExplorationFirst) {
  struct Case {
    std::vector<std::string> tail;
    bool explores;
  };
  const Case cases[] = {
      {{"/debug"}, true},    {{"/DeBuG"}, true},   {{" /DEBUG"}, true}, {{"/DEBUG", "x"}, false},
      {{"\t/DEBUG"}, false}, {{"/DEBUG "}, false}, {{}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.tail));
    const auto run = Run("shot first\n", c.tail);
    EXPECT_EQ(run.status, 2) << run.err;  // the keys ran out at the first wait
    const auto png = Shot("first");
    ASSERT_TRUE(png);
    if (c.explores)
      ExpectWorldShot(
          "first", [](int x, int y) { return Marker(0, 0, x, y); }, 0, 0, 0);
    else
      EXPECT_EQ(png->pixels[0], kLogoColour);
  }
}

TEST_F(WorldRunTest, ANewGameFromTheMainMenuWalksAndQuitsBackToTheMenu) {
  Write("data/menus/menu.001", testing::MenuFileText(4));
  Write("data/images/Menu.IMG", testing::PictureFileBytes(kLogoColour + 1));
  Write("data/images/Menu.PAL", testing::PaletteFileBytes(3));
  const std::string script =
      "key Enter Enter Enter\n"  // the three title pictures
      "key Enter\n"              // New Game
      "shot start\n" +
      Keys("Right", 19) +  // over the right edge, to (0, 1) on map screen (1, 0)
      "shot walked\n"
      "key Esc Down Down Down Down Down Down Enter\n"  // quit
      "shot menu\n"
      "key Down Down Down Enter\n"  // the main menu's quit
      "shot closing\n"
      "key Enter\n";
  const auto run = Run(script, {});
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectWorldShot(
      "start", [](int x, int y) { return Marker(0, 0, x, y); }, 1, 1, 0);
  ExpectWorldShot(
      "walked", [](int x, int y) { return Marker(1, 0, x, y); }, 0, 1, 0);
  const auto menu = Shot("menu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->pixels[320 * 199], kLogoColour + 1);
  EXPECT_NE(testing::read_file(dir.path() / "shots/closing.txt").find("You will be missed, dude!"),
            std::string::npos);
}

TEST_F(WorldRunTest, BadWorldDataNeitherStopsTheGameNorReachesOutsideItsArrays) {
  // A tile sheet as long as a header allows, a frame file of 600 bytes, a map with letters, a
  // number out of range, a negative tile and too few items, and a missing neighbour.
  std::string sheet = testing::TileSheetData(20);
  sheet.resize(65535, '\x07');
  Write("Sprite.DAT", testing::BlockFileBytes(sheet));
  std::string long_frame = testing::FrameData(testing::HeroFrame(2)) + std::string(88, '\x05');
  Write("data/spr/vemko2.spr", testing::BlockFileBytes(long_frame));
  Write("data/maps/map00", "4,abc,40000,-5,6\r\n");
  std::filesystem::remove(dir.path() / "game/data/maps/map10");
  std::filesystem::remove(dir.path() / "game/data/maps/map01");  // never read before: zeros

  const std::string script = "shot first\n" + Keys("Right", 20) + "shot second\n" +
                             Keys("Left", 1) + "shot third\n" + kQuitToTheEnd;
  const auto run = Run(script, {"/debug"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Cell (0, 0) 4, (0, 1) 0 for the letters, (0, 2) kept at 0 (40000 fails), (0, 3) -5 names no
  // tile and stays black, (0, 4) 6, and the rest as they were: 0.
  const auto layout = [](int x, int y) {
    if (x != 0) return 0;
    const int column[] = {4, 0, 0, -5, 6};
    return y < 5 ? column[y] : 0;
  };
  ExpectWorldShot("first", layout, 0, 0, 0);
  ExpectWorldShot("second", layout, 0, 0, 0);  // map10 is missing: map00's layout at (1, 0)
  ExpectWorldShot("third", layout, 19, 0, 0);  // back on map00, as it reads
}

}  // namespace
}  // namespace vemko
