#include "world/world_rendering.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/world_fixture.h"
#include "world/world_data.h"

namespace vemko {
namespace {

using testing::Frame;
using testing::FrameOf;
using testing::TilePixel;

class WorldRenderingTest : public testing::WorldFixture {
 protected:
  void FillMap(const std::function<int(int x, int y)>& tile) {
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 12; ++y) MapCell(game, x, y) = static_cast<std::int16_t>(tile(x, y));
  }
  void SetFrame(int f, const Frame& frame) {
    for (int w = 0; w < 256; ++w) game.HeroFrames[256 * f + w] = frame[w];
  }
  void FillScreen(std::uint8_t colour) {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) set_pixel(x, y, colour);
  }
  void PlaceHero(int x, int y, int prev_x, int prev_y) {
    game.heroX = static_cast<std::int16_t>(x);
    game.heroY = static_cast<std::int16_t>(y);
    game.prevX = static_cast<std::int16_t>(prev_x);
    game.prevY = static_cast<std::int16_t>(prev_y);
  }
};

int Pattern(int x, int y) { return (3 * x + 5 * y) % testing::kTestTiles; }

TEST_F(WorldRenderingTest, DrawMapPutsEveryCellsTileAndLeavesTheBottomBand) {
  FillMap(Pattern);
  FillScreen(9);
  DrawMap(game);
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 12; ++y) ExpectCell(x, y, Pattern(x, y));
  for (int y = 192; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, y), 9) << x << ", " << y;
}

TEST_F(WorldRenderingTest, CellsThatNameNoTileDrawNothing) {
  FillMap([](int x, int y) { return x == 2 && y == 3 ? -5 : x == 7 && y == 1 ? 152 : 1; });
  MapCell(game, 9, 9) = 32767;
  FillScreen(9);
  DrawMap(game);
  for (auto [cx, cy] : {std::pair{2, 3}, std::pair{7, 1}, std::pair{9, 9}})
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(16 * cx + x, 16 * cy + y), 9);
  ExpectCell(0, 0, 1);
  ExpectCell(19, 11, 1);
}

TEST_F(WorldRenderingTest, FrameWordsAboveZeroAreOpaqueInTheirLowByte) {
  struct Case {
    std::int16_t word;
    int expected;  // -1: the tile's own pixel
  };
  const Case cases[] = {{0, -1},      {5, 5},   {261, 5},   {256, 0},
                        {-32768, -1}, {-1, -1}, {255, 255}, {32767, 255}};
  FillMap([](int, int) { return 4; });
  DrawMap(game);
  PlaceHero(5, 5, 5, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    SetFrame(1, FrameOf([&c](int col, int row) {
               return static_cast<std::int16_t>(col == 3 && row == 7 ? c.word : 0);
             }));
    DrawHero(game, 1);
    EXPECT_EQ(pixel(80 + 3, 80 + 7), c.expected < 0 ? TilePixel(4, 3, 7) : c.expected);
    EXPECT_EQ(pixel(80 + 7, 80 + 3), TilePixel(4, 7, 3));
  }
}

TEST_F(WorldRenderingTest, TheFramesSecondWordIsColumnZeroRowOne) {
  FillMap([](int, int) { return 2; });
  DrawMap(game);
  Frame frame{};
  frame[1] = 77;
  SetFrame(0, frame);
  PlaceHero(0, 0, 0, 0);
  DrawHero(game, 0);
  EXPECT_EQ(pixel(0, 1), 77);
  EXPECT_EQ(pixel(1, 0), TilePixel(2, 1, 0));
}

TEST_F(WorldRenderingTest, DrawingInPlaceLeavesNoTraceOfTheFrameDrawnBefore) {
  FillMap(Pattern);
  DrawMap(game);
  PlaceHero(8, 4, 8, 4);
  SetFrame(0, FrameOf([](int, int) { return std::int16_t{99}; }));  // covers the whole cell
  DrawHero(game, 0);
  const Frame hero = testing::HeroFrame(1);
  DrawHero(game, 1);
  ExpectCell(8, 4, Pattern(8, 4), &hero);
}

TEST_F(WorldRenderingTest, AMoveRepaintsTheCellLeftAndDrawsOverTheCellEntered) {
  FillMap(Pattern);
  DrawMap(game);
  PlaceHero(5, 5, 5, 5);
  DrawHero(game, 0);
  PlaceHero(6, 5, 5, 5);
  DrawHero(game, 2);
  const Frame hero = testing::HeroFrame(2);
  ExpectCell(5, 5, Pattern(5, 5));
  ExpectCell(6, 5, Pattern(6, 5), &hero);
}

TEST_F(WorldRenderingTest, TheEnteredCellIsNotRepaintedFirst) {
  FillMap(Pattern);
  DrawMap(game);
  set_pixel(16 * 3 + 5, 16 * 2 + 9, 123);  // a pixel the frame leaves transparent
  PlaceHero(3, 2, 0, 0);
  DrawHero(game, 0);
  EXPECT_EQ(pixel(16 * 3 + 5, 16 * 2 + 9), 123);
  EXPECT_EQ(pixel(16 * 3 + 5, 16 * 2 + 5), 200);
}

TEST_F(WorldRenderingTest, TheHeroInTheLastCellCoversTheBottomRightTileOnly) {
  FillMap(Pattern);
  FillScreen(9);
  DrawMap(game);
  PlaceHero(19, 11, 19, 11);
  SetFrame(0, FrameOf([](int, int) { return std::int16_t{99}; }));
  DrawHero(game, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool in_hero = x >= 304 && y >= 176 && y < 192;
      const int expected = in_hero    ? 99
                           : y >= 192 ? 9
                                      : TilePixel(Pattern(x / 16, y / 16), x % 16, y % 16);
      ASSERT_EQ(pixel(x, y), expected) << x << ", " << y;
    }
}

}  // namespace
}  // namespace vemko
