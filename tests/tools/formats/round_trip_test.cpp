// Every converter gives back the same bytes: game file -> PNG or CSV -> game file.

#include <gtest/gtest.h>

#include "formats/block_file.h"
#include "formats/file_io.h"
#include "formats/map_screen.h"
#include "formats/png_conversions.h"
#include "support/temp_dir.h"

namespace vemko::tools {
namespace {

// A palette that uses every 6-bit value in each component.
Palette every_value_palette() {
  Palette p;
  for (int i = 0; i < 256; ++i) {
    p[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>((i / 4) % 64),
            static_cast<std::uint8_t>((255 - i) % 64)};
  }
  return p;
}

class RoundTripTest : public ::testing::Test {
 protected:
  // Writes the image as a PNG and reads it back.
  IndexedImage through_png(const IndexedImage& image) {
    const auto path = dir.path() / "image.png";
    EXPECT_EQ(write_indexed_png(image, path), "");
    auto back = read_indexed_png(path);
    EXPECT_TRUE(back) << back.error();
    return *back;
  }
  testing::TempDir dir;
};

TEST(DacValuesTest, EverySixBitValueComesBackFromItsEightBitValue) {
  for (int v = 0; v <= 63; ++v) {
    EXPECT_EQ(dac_from_8bit(dac_to_8bit(static_cast<std::uint8_t>(v))), v);
  }
  EXPECT_EQ(dac_to_8bit(63), 255);
  EXPECT_EQ(dac_to_8bit(0), 0);
}

TEST_F(RoundTripTest, PictureAndPaletteComeBackByteForByte) {
  Picture picture;
  for (std::size_t i = 0; i < picture.size(); ++i)
    picture[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  const Palette palette = every_value_palette();
  const Bytes image_file = picture_file_bytes(picture);
  const Bytes palette_file = palette_file_bytes(palette);
  ASSERT_EQ(image_file.size(), 7u + 64000u);
  EXPECT_EQ(image_file[0], 0xFD);
  EXPECT_EQ(image_file[2], 0xA0);  // segment 0xA000, low byte first
  EXPECT_EQ(image_file[5], 0x00);  // 64000 = 0xFA00
  EXPECT_EQ(image_file[6], 0xFA);

  auto parsed = parse_picture_file(image_file);
  auto parsed_palette = parse_palette_file(palette_file);
  ASSERT_TRUE(parsed && parsed_palette);
  auto back = png_to_picture(through_png(picture_to_png(*parsed, *parsed_palette)));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(picture_file_bytes(back->first), image_file);
  EXPECT_EQ(palette_file_bytes(back->second), palette_file);
}

TEST_F(RoundTripTest, TileSheetComesBackByteForByte) {
  TileSheet sheet;
  for (int k = 0; k < kTileCount; ++k)
    for (int i = 0; i < 256; ++i) sheet[k][i] = static_cast<std::uint8_t>(k + 3 * i);
  const Bytes file = tile_sheet_file_bytes(sheet);
  ASSERT_EQ(file.size(), 7u + 152u * 262u);
  // Slot 1 starts at data byte 262 with the width word 128 and the height word 16.
  EXPECT_EQ(file[7 + 262], 128);
  EXPECT_EQ(file[7 + 264], 16);
  EXPECT_EQ(file[7 + 262 + 4], sheet[1][0]);

  auto parsed = parse_tile_sheet_file(file);
  ASSERT_TRUE(parsed) << parsed.error();
  auto back = png_to_sheet(through_png(sheet_to_png(*parsed, every_value_palette())));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(tile_sheet_file_bytes(*back), file);
}

TEST_F(RoundTripTest, HeroFrameComesBackByteForByte) {
  HeroFrame frame;
  for (int y = 0; y < kFrameSize; ++y)
    for (int x = 0; x < kFrameSize; ++x)
      if ((x + y) % 3 != 0)
        frame[kFrameSize * y + x] = static_cast<std::uint8_t>(1 + x + 16 * y % 200);
  const Bytes file = hero_frame_file_bytes(frame);
  ASSERT_EQ(file.size(), 7u + 512u);
  // Column order: the second word is column 0, row 1.
  EXPECT_EQ(file[7 + 2], frame[kFrameSize * 1 + 0].value_or(0));
  EXPECT_EQ(file[7 + 0], 0);  // (0, 0) is transparent

  auto parsed = parse_hero_frame_file(file);
  ASSERT_TRUE(parsed) << parsed.error();
  auto image = frame_to_png(*parsed, every_value_palette());
  ASSERT_TRUE(image) << image.error();
  auto back = png_to_frame(through_png(*image));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(hero_frame_file_bytes(*back), file);
}

TEST(HeroFrameTest, OpaqueBlackIsWrittenAs256AndReadBack) {
  HeroFrame frame;
  frame[0] = 0;
  const Bytes file = hero_frame_file_bytes(frame);
  EXPECT_EQ(file[7], 0x00);
  EXPECT_EQ(file[8], 0x01);
  auto parsed = parse_hero_frame_file(file);
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)[0], std::optional<std::uint8_t>(0));
  // A PNG cannot keep it apart from transparency, so it is refused there.
  EXPECT_FALSE(frame_to_png(*parsed, Palette{}));
}

TEST_F(RoundTripTest, MapScreenComesBackThroughCsvAndThroughTheGamesFieldReader) {
  MapScreen screen;
  for (int x = 0; x < kMapColumns; ++x)
    for (int y = 0; y < kMapRows; ++y)
      screen.at(x, y) = static_cast<std::int16_t>((x * 12 + y) % 152);
  const std::string file = map_file_text(screen);
  EXPECT_EQ(file.find("\n"), file.find("\r\n") + 1) << "lines end in CR LF";
  auto parsed = parse_map_file(file);
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(*parsed, screen);
  // Column 0 comes first in the file: its 12 items, top to bottom.
  EXPECT_EQ(file.substr(0, 6), "0,1,2,");
  auto from_csv = parse_map_csv(map_csv_text(*parsed));
  ASSERT_TRUE(from_csv) << from_csv.error();
  EXPECT_EQ(map_file_text(*from_csv), file);
}

TEST(MapFileTest, NamesFollowTheWorldColumnThenRow) {
  EXPECT_EQ(map_file_name(0, 0), "map00");
  EXPECT_EQ(map_file_name(3, 7), "map37");
  EXPECT_EQ(map_file_name(9, 0), "map90");
}

TEST(BlockFileTest, RefusesFilesThatAreNotWhatTheyClaim) {
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes short_data = block_file_bytes({0xA000, 0, Bytes(100, 1)});
  short_data.resize(50);
  const Case cases[] = {
      {"shorter than the header", {0xFD, 0, 0xA0}},
      {"no 0xFD mark", {0x00, 0, 0xA0, 0, 0, 1, 0, 9}},
      {"shorter than its length", short_data},
  };
  for (const Case& c : cases) {
    auto block = parse_block_file(c.file);
    EXPECT_FALSE(block) << c.what;
    EXPECT_FALSE(block.error().empty()) << c.what;
  }
  EXPECT_FALSE(parse_picture_file(block_file_bytes({0xA000, 0, Bytes(100, 1)})));
  EXPECT_FALSE(parse_picture_file(block_file_bytes({0xB800, 0, Bytes(64000, 1)})));
  EXPECT_FALSE(parse_tile_sheet_file(block_file_bytes({0, 0, Bytes(40000, 0)})));
  EXPECT_FALSE(parse_palette_file(Bytes(767, 0)));
  EXPECT_FALSE(parse_palette_file(Bytes(768, 64)));
}

}  // namespace
}  // namespace vemko::tools
