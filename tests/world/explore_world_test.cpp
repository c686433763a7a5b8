#include "world/explore_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hardware/vga.h"
#include "platform/program_end.h"
#include "support/world_fixture.h"
#include "world/world_data.h"

namespace vemko {
namespace {

using testing::kDown;
using testing::kEnter;
using testing::kEsc;
using testing::kLeft;
using testing::kRight;
using testing::kUp;

int Ground(int x, int y) { return (x + 2 * y) % 13; }
int OtherGround(int x, int y) { return (2 * x + y + 5) % 13; }

struct Position {
  std::int16_t hero_x, hero_y, world_x, world_y;
  bool operator==(const Position&) const = default;
};

class ExploreWorldTest : public testing::WorldFixture {
 protected:
  ExploreWorldTest() {
    // Each palette load and each black palette starts by selecting DAC entry 0.
    machine.ports().set_observer([this](const hw::PortAccess& a) {
      if (a.is_write && a.port == hw::kDacWriteIndexPort && a.value == 0) {
        ++palette_sweeps;
        if (on_sweep) on_sweep(palette_sweeps);
      }
    });
  }

  void Place(Position p) {
    game.heroX = p.hero_x;
    game.heroY = p.hero_y;
    game.worldX = p.world_x;
    game.worldY = p.world_y;
  }
  Position Where() const { return {game.heroX, game.heroY, game.worldX, game.worldY}; }

  // Runs the exploration with `keys`; true when it returned (through the pause menu's quit), false
  // when it was still waiting for a key after the last one.
  bool Explore(const std::vector<hw::BiosKey>& keys) {
    Type(keys);
    try {
      ExploreWorld(game);
      return true;
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.status, 2);
      return false;
    }
  }

  int palette_sweeps = 0;
  std::function<void(int sweep)> on_sweep;
};

TEST_F(ExploreWorldTest, UpFromTheTopRowEntersTheScreenAboveAtTheBottomRow) {
  WriteMap("23", Ground);
  WriteMap("24", OtherGround);
  Place({4, 0, 2, 3});
  game.leftStep = 1;
  game.rightStep = 2;
  EXPECT_FALSE(Explore({kUp}));
  EXPECT_EQ(Where(), (Position{4, 11, 2, 4}));
  ExpectWorldScreen(OtherGround, 4, 11, 0);
  EXPECT_EQ(palette_sweeps, 2);  // one "default" palette for each screen entry
  EXPECT_EQ(game.leftStep, 1);
  EXPECT_EQ(game.rightStep, 2);
}

TEST_F(ExploreWorldTest, EdgesLeadToTheNeighbouringScreens) {
  struct Case {
    const char* what;
    Position from;
    hw::BiosKey key;
    Position to;
  };
  const Case cases[] = {
      {"down from the bottom row", {7, 11, 5, 5}, kDown, {7, 0, 5, 4}},
      {"left from column 0", {0, 6, 5, 5}, kLeft, {19, 6, 4, 5}},
      {"right from column 19", {19, 3, 5, 5}, kRight, {0, 3, 6, 5}},
      {"up from the top row", {7, 0, 5, 5}, kUp, {7, 11, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteMap(MapName(c.from.world_x, c.from.world_y), Ground);
    WriteMap(MapName(c.to.world_x, c.to.world_y), OtherGround);
    Place(c.from);
    EXPECT_FALSE(Explore({c.key}));
    EXPECT_EQ(Where(), c.to);
    ExpectWorldScreen(OtherGround, c.to.hero_x, c.to.hero_y, 0);
  }
}

TEST_F(ExploreWorldTest, AtTheWorldsEdgesNothingHappens) {
  struct Case {
    const char* what;
    Position at;
    hw::BiosKey key;
  };
  const Case cases[] = {
      {"left at the world's left edge", {0, 6, 0, 5}, kLeft},
      {"right at the world's right edge", {19, 6, 9, 5}, kRight},
      {"up at the world's top", {4, 0, 3, 9}, kUp},
      {"down at the world's bottom", {4, 11, 3, 0}, kDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteMap(MapName(c.at.world_x, c.at.world_y), Ground);
    Place(c.at);
    game.leftStep = 1;
    game.rightStep = 0;
    palette_sweeps = 0;
    EXPECT_FALSE(Explore({c.key}));
    EXPECT_EQ(Where(), c.at);
    EXPECT_EQ(game.leftStep, 1);
    EXPECT_EQ(game.rightStep, 0);
    EXPECT_EQ(palette_sweeps, 1);  // the first entry's, and no other
    ExpectWorldScreen(Ground, c.at.hero_x, c.at.hero_y, 0);
  }
}

TEST_F(ExploreWorldTest, ABlockedSideStepStillFlipsItsToggle) {
  struct Case {
    const char* what;
    int tile;  // in the cell the hero steps towards
    std::vector<hw::BiosKey> keys;
    std::int16_t hero_x;
    std::int16_t left_step, right_step;
    int frame;  // drawn at the hero's cell
  };
  const Case cases[] = {
      {"left into a wall", 19, {kLeft}, 5, 1, 0, 0},
      {"left onto ground", 3, {kLeft}, 4, 1, 0, 1},
      {"left twice onto ground", 3, {kLeft, kRight, kLeft}, 4, 0, 2, 0},
      {"right into a wall", 13, {kRight}, 5, 0, 2, 0},
      {"right onto ground", 12, {kRight}, 6, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteMap("00", [&c](int x, int y) {
      return y == 5 && (x == 4 || x == 6) ? c.tile : y == 5 && x == 3 ? 14 : Ground(x, y);
    });
    Place({5, 5, 0, 0});
    game.leftStep = 0;
    game.rightStep = 0;
    EXPECT_FALSE(Explore(c.keys));
    EXPECT_EQ(game.heroX, c.hero_x);
    EXPECT_EQ(game.heroY, 5);
    EXPECT_EQ(game.leftStep, c.left_step);
    EXPECT_EQ(game.rightStep, c.right_step);
    const auto tile = [&c](int x, int y) {
      return y == 5 && (x == 4 || x == 6) ? c.tile : y == 5 && x == 3 ? 14 : Ground(x, y);
    };
    ExpectWorldScreen(tile, c.hero_x, 5, c.frame);
  }
}

TEST_F(ExploreWorldTest, MovesToTheRightRunThroughFramesTwoAndZero) {
  WriteMap("00", Ground);
  struct Case {
    int moves;
    int frame;
  };
  for (const Case& c : {Case{1, 2}, Case{2, 0}, Case{3, 2}}) {
    SCOPED_TRACE(c.moves);
    Place({5, 5, 0, 0});
    game.rightStep = 0;
    EXPECT_FALSE(Explore(std::vector<hw::BiosKey>(static_cast<std::size_t>(c.moves), kRight)));
    EXPECT_EQ(game.heroX, 5 + c.moves);
    ExpectWorldScreen(Ground, 5 + c.moves, 5, c.frame);
  }
}

TEST_F(ExploreWorldTest, UpAndDownMoveInFrameZeroOntoGroundOnly) {
  const auto tile = [](int x, int y) { return x == 5 && y == 4 ? 16 : Ground(x, y); };
  WriteMap("00", tile);
  Place({5, 5, 0, 0});
  game.leftStep = 1;
  game.rightStep = 2;
  EXPECT_FALSE(Explore({kUp, kDown, kDown}));
  EXPECT_EQ(Where(), (Position{5, 7, 0, 0}));
  ExpectWorldScreen(tile, 5, 7, 0);
  EXPECT_EQ(game.leftStep, 1);
  EXPECT_EQ(game.rightStep, 2);
}

TEST_F(ExploreWorldTest, OverAnEdgeTheHeroMayStandOnAnObstacle) {
  WriteMap("00", Ground);
  const auto walls = [](int, int) { return 19; };
  WriteMap("10", walls);
  Place({19, 4, 0, 0});
  game.rightStep = 2;
  EXPECT_FALSE(Explore({kRight}));
  EXPECT_EQ(Where(), (Position{0, 4, 1, 0}));
  EXPECT_EQ(game.rightStep, 2);
  ExpectWorldScreen(walls, 0, 4, 0);
}

TEST_F(ExploreWorldTest, AMissingMapFileShowsThePreviousLayoutAtTheNewPlace) {
  WriteMap("00", Ground);
  Place({19, 0, 0, 0});
  EXPECT_FALSE(Explore({kRight}));  // map10 is missing: map00's layout stays
  EXPECT_EQ(Where(), (Position{0, 0, 1, 0}));
  ExpectWorldScreen(Ground, 0, 0, 0);
}

TEST_F(ExploreWorldTest, OtherKeysDoNothing) {
  WriteMap("00", Ground);
  Place({5, 5, 0, 0});
  const std::vector<hw::BiosKey> keys = {{'H', 0x23}, {'P', 0x19}, {'K', 0x25}, {'M', 0x32},
                                         kEnter,      {' ', 0x39}, {0, 0x47},   {0, 0x3B}};
  EXPECT_FALSE(Explore(keys));
  EXPECT_EQ(Where(), (Position{5, 5, 0, 0}));
  EXPECT_EQ(game.leftStep, 0);
  EXPECT_EQ(game.rightStep, 0);
  EXPECT_EQ(palette_sweeps, 1);
  ExpectWorldScreen(Ground, 5, 5, 0);
}

TEST_F(ExploreWorldTest, LeavingThePauseMenuRedrawsFromTheGridInMemory) {
  WriteMap("00", Ground);
  root.write("data/images/QRL.IMG", testing::PictureFileBytes(3));
  root.write("data/images/QRL.PAL", testing::PaletteFileBytes(2));
  // When the pause menu's picture starts (its black palette), the map file changes on the disk.
  on_sweep = [this](int sweep) {
    if (sweep == 2) WriteMap("00", OtherGround);
  };
  Place({6, 7, 0, 0});
  EXPECT_FALSE(Explore({kRight, kEsc, kEsc}));
  EXPECT_EQ(Where(), (Position{7, 7, 0, 0}));
  EXPECT_EQ(game.menuChoice, 0);
  EXPECT_EQ(palette_sweeps, 4);  // entry, the pause picture's black and own, the redraw's
  ExpectWorldScreen(Ground, 7, 7, 0);
  for (int y = 192; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, y), 0) << x << ", " << y;
  const std::string palette = testing::PaletteFileBytes(1);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(machine.vga().dac_entry(i).r, palette[3 * i]) << i;
    ASSERT_EQ(machine.vga().dac_entry(i).b, palette[3 * i + 2]) << i;
  }
}

TEST_F(ExploreWorldTest, ThePauseMenusQuitEndsTheExplorationWhereItStood) {
  WriteMap("00", Ground);
  Place({19, 2, 0, 0});
  std::vector<hw::BiosKey> keys = {kRight, kDown};
  for (auto key : QuitKeys()) keys.push_back(key);
  EXPECT_TRUE(Explore(keys));
  EXPECT_EQ(game.menuChoice, 7);
  EXPECT_EQ(Where(), (Position{0, 3, 1, 0}));
  EXPECT_EQ(host.steps_left(), 0u);
}

}  // namespace
}  // namespace vemko
