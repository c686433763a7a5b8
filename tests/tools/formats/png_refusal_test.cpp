// The converters refuse PNGs that do not fit the game's formats, each with a reason.

#include <gtest/gtest.h>

#include "formats/png_conversions.h"
#include "support/temp_dir.h"
#include "tools/png_fixture.h"

namespace vemko::tools {
namespace {

class PngRefusalTest : public ::testing::Test {
 protected:
  std::filesystem::path write(int width, int height, int depth, int type, int bytes_per_pixel_x8,
                              std::uint8_t fill = 0) {
    const int palette_size = depth < 8 ? 1 << depth : 256;
    const std::size_t row = (static_cast<std::size_t>(width) * bytes_per_pixel_x8 + 7) / 8;
    const auto path = dir.path() / ("p" + std::to_string(++count) + ".png");
    EXPECT_TRUE(testing::write_raw_png(path, width, height, depth, type,
                                       std::vector<std::uint8_t>(row * height, fill),
                                       palette_size));
    return path;
  }
  testing::TempDir dir;
  int count = 0;
};

TEST_F(PngRefusalTest, OnlyEightBitPaletteOrRgbImagesAreRead) {
  struct Case {
    const char* what;
    int depth, type, bits_per_pixel;
  };
  const Case cases[] = {
      {"4-bit palette", 4, PNG_COLOR_TYPE_PALETTE, 4},
      {"8-bit greyscale", 8, PNG_COLOR_TYPE_GRAY, 8},
      {"16-bit RGB", 16, PNG_COLOR_TYPE_RGB, 48},
  };
  for (const Case& c : cases) {
    auto image = read_indexed_png(write(320, 200, c.depth, c.type, c.bits_per_pixel));
    ASSERT_FALSE(image) << c.what;
    EXPECT_NE(image.error().find("only 8-bit palette or 8-bit RGB"), std::string::npos)
        << image.error();
  }
}

TEST_F(PngRefusalTest, NotAPngAtAll) {
  const auto path = dir.write("not.png", "GIF89a and so on");
  auto image = read_indexed_png(path);
  ASSERT_FALSE(image);
  EXPECT_NE(image.error().find("not a PNG"), std::string::npos);
}

TEST_F(PngRefusalTest, RgbOfMoreThan256ColoursIsRefused) {
  std::vector<std::uint8_t> pixels(320 * 200 * 3);
  for (std::size_t i = 0; i < 320 * 200; ++i) {  // 64000 different colours
    pixels[3 * i] = static_cast<std::uint8_t>(i);
    pixels[3 * i + 1] = static_cast<std::uint8_t>(i >> 8);
  }
  const auto path = dir.path() / "many.png";
  ASSERT_TRUE(testing::write_raw_png(path, 320, 200, 8, PNG_COLOR_TYPE_RGB, pixels));
  auto image = read_indexed_png(path);
  ASSERT_FALSE(image);
  EXPECT_NE(image.error().find("more than 256 colours"), std::string::npos);
}

TEST_F(PngRefusalTest, RgbOfFewColoursBecomesAPicture) {
  std::vector<std::uint8_t> pixels(320 * 200 * 3, 0);
  for (std::size_t i = 0; i < 320 * 100; ++i) pixels[3 * i] = 255;  // top half red
  const auto path = dir.path() / "two.png";
  ASSERT_TRUE(testing::write_raw_png(path, 320, 200, 8, PNG_COLOR_TYPE_RGB, pixels));
  auto image = read_indexed_png(path);
  ASSERT_TRUE(image) << image.error();
  auto picture = png_to_picture(*image);
  ASSERT_TRUE(picture) << picture.error();
  EXPECT_EQ(picture->first[0], 0);
  EXPECT_EQ(picture->first[320 * 199], 1);
  EXPECT_EQ(picture->second[0], (Rgb6{63, 0, 0}));
  EXPECT_EQ(picture->second[1], (Rgb6{0, 0, 0}));
  // Sheets and frames need the game palette's own indexes.
  EXPECT_FALSE(png_to_frame(*image));
  EXPECT_FALSE(png_to_sheet(*image));
}

TEST_F(PngRefusalTest, SizesThatDoNotFitTheFormatsAreRefused) {
  auto picture_sized = read_indexed_png(write(16, 16, 8, PNG_COLOR_TYPE_PALETTE, 8));
  ASSERT_TRUE(picture_sized) << picture_sized.error();
  auto as_picture = png_to_picture(*picture_sized);
  ASSERT_FALSE(as_picture);
  EXPECT_NE(as_picture.error().find("320 x 200"), std::string::npos);
  EXPECT_FALSE(png_to_sheet(*picture_sized));
  EXPECT_TRUE(png_to_frame(*picture_sized));

  auto big = read_indexed_png(write(321, 200, 8, PNG_COLOR_TYPE_PALETTE, 8));
  ASSERT_TRUE(big);
  EXPECT_FALSE(png_to_picture(*big));
  EXPECT_FALSE(png_to_frame(*big));
  auto sheet = png_to_sheet(*big);
  ASSERT_FALSE(sheet);
  EXPECT_NE(sheet.error().find("128 x 304"), std::string::npos);
}

TEST_F(PngRefusalTest, IndexesBeyondTheStoredPaletteAreRefused) {
  const auto path = dir.path() / "short-palette.png";
  ASSERT_TRUE(testing::write_raw_png(path, 16, 16, 8, PNG_COLOR_TYPE_PALETTE,
                                     std::vector<std::uint8_t>(256, 200), 16));
  auto image = read_indexed_png(path);
  ASSERT_FALSE(image);
  EXPECT_NE(image.error().find("beyond"), std::string::npos);
}

}  // namespace
}  // namespace vemko::tools
