/*
 * Writes small indexed frames as PNG files and reads them back, expecting size, palette and pixel
 * indices to return unchanged. A helper builds the frames; the failure cases give the writer a
 * missing folder and a frame one pixel short.
 */
#include "host/outputs/png_writer.h"

#include <gtest/gtest.h>

#include "host/png_reader.h"
#include "support/temp_dir.h"

namespace vemko::host {
namespace {

IndexedFrame small_frame(int width, int height, int palette_size) {
  IndexedFrame frame;
  frame.width = width;
  frame.height = height;
  frame.palette_size = palette_size;
  // palette_size must be above zero for the remainder. Each row starts three indices further on:
  // with 16 colours, row 1 begins 3, 4, 5.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      frame.pixels.push_back(static_cast<std::uint8_t>((x + 3 * y) % palette_size));
  }
  // Blue wraps past 255: entry 37 gets 259 - 256 = 3. Red alone keeps the entries distinct.
  for (int i = 0; i < palette_size; ++i) {
    frame.palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                        static_cast<std::uint8_t>(i * 7)};
  }
  return frame;
}

TEST(PngWriterTest, WritesAnIndexedEightBitImageWithItsPalette) {
  testing::TempDir dir;
  for (const auto& [width, height, colours] :
       {std::tuple{320, 200, 256}, std::tuple{720, 400, 16}, std::tuple{5, 3, 2}}) {
    const IndexedFrame frame = small_frame(width, height, colours);
    const auto path = dir.path() / "frame.png";
    ASSERT_TRUE(write_png(frame, path));
    const auto png = testing::read_png(path);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->width, static_cast<std::uint32_t>(width));
    EXPECT_EQ(png->height, static_cast<std::uint32_t>(height));
    EXPECT_EQ(png->bit_depth, 8);
    EXPECT_EQ(png->colour_type, PNG_COLOR_TYPE_PALETTE);
    // A wrong size must stop the test here, since the loop below indexes the palette up to
    // colours.
    ASSERT_EQ(png->palette.size(), static_cast<std::size_t>(colours));
    for (int i = 0; i < colours; ++i) EXPECT_EQ(png->palette[i], frame.palette[i]) << i;
    EXPECT_EQ(png->pixels, frame.pixels);
  }
}

TEST(PngWriterTest, FailsWithoutLeavingAFile) {
  testing::TempDir dir;
  EXPECT_FALSE(write_png(small_frame(4, 4, 4), dir.path() / "no-such-folder" / "a.png"));

  IndexedFrame short_of_pixels = small_frame(4, 4, 4);
  short_of_pixels.pixels.pop_back();
  EXPECT_FALSE(write_png(short_of_pixels, dir.path() / "b.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "b.png"));
}

}  // namespace
}  // namespace vemko::host
