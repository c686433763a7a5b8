// The reachability check follows the exploration's moves: inside a screen onto walkable cells,
// over an edge onto whatever lies there.

#include "formats/world_check.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vemko::tools {
namespace {

constexpr std::int16_t kGround = 0, kRock = 13;

World filled(std::int16_t tile) {
  World world;
  for (MapScreen& s : world) s.cells.fill(tile);
  return world;
}
MapScreen& screen(World& w, int x, int y) { return w[kWorldScreens * y + x]; }

TEST(WorldCheckTest, AnOpenWorldIsReachableEverywhereAndLinesUp) {
  const WorldReport report = check_world(filled(kGround));
  EXPECT_TRUE(report.unreachable_screens.empty());
  EXPECT_TRUE(report.misaligned_crossings.empty());
  EXPECT_EQ(report.reachable_cells, 100 * 240);
  EXPECT_EQ(describe(report), "every screen is reachable\n");
}

TEST(WorldCheckTest, AScreenRingedByRockIsUnreachable) {
  // Map55's eight neighbours are solid rock. The hero can step onto their edge cells by
  // crossing, but never walk across them to map55's edges.
  World world = filled(kGround);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx != 0 || dy != 0) screen(world, 5 + dx, 5 + dy).cells.fill(kRock);
  const WorldReport report = check_world(world);
  ASSERT_EQ(report.unreachable_screens.size(), 1u);
  EXPECT_EQ(report.unreachable_screens[0], std::make_pair(5, 5));
  EXPECT_NE(describe(report).find("unreachable screen map55"), std::string::npos);
  // Walking right out of map35 lands on map45's rock: a crossing that does not line up.
  const auto& c = report.misaligned_crossings;
  EXPECT_TRUE(std::any_of(c.begin(), c.end(), [](const Crossing& k) {
    return k.world_x == 3 && k.world_y == 5 && k.x == 19 && k.y == 4 && k.edge == 'R';
  }));
}

TEST(WorldCheckTest, WorldRowZeroIsAtTheBottom) {
  // Map00 walled in except its top edge: the way on is up, into map01, never "down".
  World world = filled(kRock);
  MapScreen& start = screen(world, 0, 0);
  for (int y = 0; y <= 1; ++y) start.at(1, y) = kGround;
  screen(world, 0, 1).at(1, 11) = kGround;
  screen(world, 0, 1).at(1, 10) = kGround;
  const WorldReport report = check_world(world);
  // Reached: map00 (1,1), (1,0); map01 (1,11), (1,10); map02's bottom cell (1,0) is never
  // reached as map01's top is rock, and no other screen is.
  EXPECT_EQ(report.reachable_cells, 4);
  EXPECT_EQ(report.unreachable_screens.size(), 98u);
}

TEST(WorldCheckTest, TheHeroMayWalkOffAnObstacleHeArrivedOnByCrossing) {
  World world = filled(kRock);
  screen(world, 0, 0).at(1, 1) = kGround;
  screen(world, 0, 0).at(1, 0) = kGround;
  // Map01's landing cell (1, 11) is rock; its neighbour (2, 11) is ground.
  screen(world, 0, 1).at(2, 11) = kGround;
  const WorldReport report = check_world(world);
  // Map00 (1, 1) and (1, 0); over the top onto map01's rock (1, 11); off it to (2, 11); and
  // from there back over the bottom edge onto map00's rock (2, 0).
  EXPECT_EQ(report.reachable_cells, 5);
  // Both walkable edge cells face rock across their edge: map00 (1, 0) and map01 (2, 11).
  EXPECT_EQ(report.misaligned_crossings.size(), 2u);
}

}  // namespace
}  // namespace vemko::tools
