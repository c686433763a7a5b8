#include "world/world_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/world_files.h"

namespace vemko {
namespace {

using testing::BlockFileBytes;
using testing::FrameData;
using testing::FrameOf;
using testing::TileSheetData;
using testing::WordBytes;

class WorldDataTest : public testing::GameFixture {
 protected:
  void WriteFrame(int f, const std::string& data) {
    root.write("data/spr/vemko" + std::to_string(f) + ".spr", BlockFileBytes(data));
  }
  void WriteMap(const std::string& name, const std::string& text) {
    root.write("data/maps/map" + name, text);
  }
  // Every MapGrid element, the unused column 20 and rows 12 and 13 included, set to `value`.
  void FillGrid(std::int16_t value) { game.MapGrid.assign(game.MapGrid.size(), value); }
};

TEST_F(WorldDataTest, TheTileSheetGoesToTheStartOfTileSheetAndEachFrameToItsOwnPlace) {
  root.write("Sprite.DAT", BlockFileBytes(TileSheetData(3)));
  for (int f = 0; f < 3; ++f) {
    WriteFrame(f, FrameData(FrameOf([f](int c, int r) {
                 return static_cast<std::int16_t>(1000 * (f + 1) + 16 * c + r);
               })));
  }
  game.HeroFrames[768] = 77;
  LoadSprites(game);

  // Tile k's saved image starts at word 131 k: width word 128, height word 16, then the pixels.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(game.TileSheet[131 * k], 128) << k;
    EXPECT_EQ(game.TileSheet[131 * k + 1], 16) << k;
    EXPECT_EQ(game.TileSheet[131 * k + 2] & 0xFF, testing::TilePixel(k, 0, 0)) << k;
  }
  EXPECT_EQ(game.TileSheet[131 * 3], 0);  // past the data: as it was
  for (int f = 0; f < 3; ++f)
    for (int w = 0; w < 256; ++w) ASSERT_EQ(game.HeroFrames[256 * f + w], 1000 * (f + 1) + w);
  EXPECT_EQ(game.HeroFrames[768], 77);
}

TEST_F(WorldDataTest, MissingFilesLeaveTheirPartsOfTheArraysAsTheyWere) {
  game.TileSheet.assign(game.TileSheet.size(), 55);
  game.HeroFrames.assign(game.HeroFrames.size(), 66);
  WriteFrame(0, FrameData(FrameOf([](int, int) { return std::int16_t{1}; })));
  WriteFrame(2, FrameData(FrameOf([](int, int) { return std::int16_t{3}; })));
  LoadSprites(game);
  for (auto w : game.TileSheet) ASSERT_EQ(w, 55);
  for (int w = 0; w < 256; ++w) {
    ASSERT_EQ(game.HeroFrames[w], 1);
    ASSERT_EQ(game.HeroFrames[256 + w], 66);  // vemko1.spr is missing
    ASSERT_EQ(game.HeroFrames[512 + w], 3);
  }
}

TEST_F(WorldDataTest, ATileSheetLongerThanTheArrayIsCutAtItsEnd) {
  // 65535 data bytes, the most a block-load header can give: 40002 fit.
  std::string data;
  for (int i = 0; i < 65535; ++i) data += static_cast<char>(i % 251);
  root.write("Sprite.DAT", BlockFileBytes(data));
  game.HeroFrames.assign(game.HeroFrames.size(), 66);
  LoadSprites(game);
  ASSERT_EQ(game.TileSheet.size(), 20001u);
  const auto word = [](int i) {
    return static_cast<std::int16_t>(((2 * i + 1) % 251) << 8 | ((2 * i) % 251));
  };
  EXPECT_EQ(game.TileSheet[0], word(0));
  EXPECT_EQ(game.TileSheet[20000], word(20000));
  EXPECT_EQ(game.HeroFrames.size(), 769u);
  for (int w = 0; w < 256; ++w) ASSERT_EQ(game.HeroFrames[w], 66);
}

TEST_F(WorldDataTest, AFrameFileOf600BytesFillsOnlyItsOwnFrame) {
  std::string long_frame = FrameData(FrameOf([](int, int) { return std::int16_t{9}; }));
  long_frame += WordBytes(std::vector<std::int16_t>(44, 8));  // 88 bytes more: 600 in all
  ASSERT_EQ(long_frame.size(), 600u);
  WriteFrame(0, long_frame);
  WriteFrame(2, long_frame);
  game.HeroFrames.assign(game.HeroFrames.size(), 66);
  LoadSprites(game);
  ASSERT_EQ(game.HeroFrames.size(), 769u);
  for (int w = 0; w < 256; ++w) {
    ASSERT_EQ(game.HeroFrames[w], 9);
    ASSERT_EQ(game.HeroFrames[256 + w], 66);  // frame 1 has no file: frame 0's tail stays out
    ASSERT_EQ(game.HeroFrames[512 + w], 9);
  }
  EXPECT_EQ(game.HeroFrames[768], 66);
}

TEST(MapNameTest, TheWorldColumnsDigitsComeFirst) {
  struct Case {
    std::int16_t x, y;
    const char* name;
  };
  for (const Case& c : {Case{0, 0, "00"}, Case{3, 7, "37"}, Case{9, 0, "90"}, Case{0, 9, "09"}}) {
    EXPECT_EQ(MapName(c.x, c.y), c.name);
  }
}

TEST_F(WorldDataTest, AMapIsReadColumnByColumnIntoTheScreensCellsOnly) {
  std::string text;
  for (int i = 0; i < 240; ++i) text += std::to_string(i) + "\r\n";
  text += "500\r\n501\r\n";  // past the 240th item: ignored
  WriteMap("37", text);
  FillGrid(-1);
  LoadMap(game, MapName(3, 7));
  EXPECT_EQ(MapCell(game, 0, 0), 0);
  EXPECT_EQ(MapCell(game, 0, 11), 11);
  EXPECT_EQ(MapCell(game, 1, 0), 12);
  EXPECT_EQ(MapCell(game, 19, 11), 239);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 21; ++x) {
      const int expected = (x < 20 && y < 12) ? 12 * x + y : -1;
      ASSERT_EQ(MapCell(game, x, y), expected) << x << ", " << y;
    }
  EXPECT_FALSE(platform.files().is_open(1));
}

TEST_F(WorldDataTest, BadItemsLeaveTheirCellsOrReadAsTheFieldRulesSay) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::int16_t> first_cells;  // cells (0, 0), (0, 1), ... after the load
    bool rest_kept;                         // the cells after those keep their value (-1)
  };
  const Case cases[] = {
      {"fewer than 240 items", "4,5,6\r\n", {4, 5, 6}, true},
      {"letters", "7,abc,x9,8", {7, 0, 0, 8}, true},
      {"out of range", "40000,-5,-32768,32768,2", {-1, -5, -32768, -1, 2}, true},
      {"an empty file", "", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteMap("00", c.text);
    FillGrid(-1);
    LoadMap(game, "00");
    for (std::size_t i = 0; i < c.first_cells.size(); ++i)
      EXPECT_EQ(MapCell(game, 0, static_cast<int>(i)), c.first_cells[i]) << "row " << i;
    for (int x = 0; x < 20; ++x)
      for (int y = x == 0 ? static_cast<int>(c.first_cells.size()) : 0; y < 12; ++y)
        ASSERT_EQ(MapCell(game, x, y), -1) << x << ", " << y;
  }
}

TEST_F(WorldDataTest, AMissingMapFileLeavesThePreviousLayout) {
  WriteMap("00", testing::MapFileText([](int x, int y) { return x + y; }));
  LoadMap(game, "00");
  LoadMap(game, "10");
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 12; ++y) ASSERT_EQ(MapCell(game, x, y), x + y);
  EXPECT_FALSE(platform.files().is_open(1));
}

TEST(WalkabilityTest, TilesBelowThirteenAsSignedNumbersAreGround) {
  struct Case {
    std::int16_t tile;
    bool walkable;
  };
  const Case cases[] = {{0, true},  {12, true},     {13, false},   {151, false},
                        {-5, true}, {-32768, true}, {32767, false}};
  for (const Case& c : cases) EXPECT_EQ(IsWalkable(c.tile), c.walkable) << c.tile;
}

}  // namespace
}  // namespace vemko
