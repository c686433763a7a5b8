#include "platform/saved_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "hardware/vga.h"

namespace vemko::platform {
namespace {

class SavedImageTest : public ::testing::Test {
 protected:
  std::uint8_t pixel(int x, int y) { return memory.read8(hw::kGraphicsMemory + 320 * y + x); }
  void set_pixel(int x, int y, std::uint8_t v) {
    memory.write8(hw::kGraphicsMemory + 320 * y + x, v);
  }
  hw::Memory memory;
};

TEST_F(SavedImageTest, SaveWritesTheLayoutAndPutReplacesPixelForPixel) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) set_pixel(10 + x, 20 + y, static_cast<std::uint8_t>(16 * y + x));
  std::vector<std::int16_t> array(200, 0);
  ASSERT_TRUE(save_rectangle(memory, 10, 20, 25, 35, array, 5));
  EXPECT_EQ(array[5], 16 * 8);
  EXPECT_EQ(array[6], 16);
  // Pixels (0,0) and (1,0) share the first data word, low byte first.
  EXPECT_EQ(static_cast<std::uint16_t>(array[7]), 0x0100);
  EXPECT_EQ(saved_image_words(16, 16), 130u);
  EXPECT_EQ(saved_image_words(320, 8), 1282u);

  set_pixel(100, 50, 200);
  ASSERT_TRUE(put_image(memory, 100, 50, array, 5, PutAction::kReplace));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(100 + x, 50 + y), 16 * y + x);
}

TEST_F(SavedImageTest, OrCombinesWithTheScreen) {
  set_pixel(0, 0, 0x0C);
  set_pixel(1, 0, 0x00);
  std::vector<std::int16_t> image = {2 * 8, 1, static_cast<std::int16_t>(0x0503)};
  ASSERT_TRUE(put_image(memory, 0, 0, image, 0, PutAction::kOr));
  EXPECT_EQ(pixel(0, 0), 0x0F);
  EXPECT_EQ(pixel(1, 0), 0x05);
}

TEST_F(SavedImageTest, AnImageWhoseBottomRightIsOffTheScreenIsNotDrawn) {
  std::vector<std::int16_t> tile(130, 0x0707);
  tile[0] = 16 * 8;
  tile[1] = 16;
  EXPECT_FALSE(put_image(memory, 0, 192, tile, 0, PutAction::kReplace));
  for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(x, 192), 0);
  EXPECT_TRUE(put_image(memory, 0, 184, tile, 0, PutAction::kReplace));
  EXPECT_EQ(pixel(15, 199), 7);
  EXPECT_FALSE(put_image(memory, 305, 0, tile, 0, PutAction::kReplace));
  EXPECT_TRUE(put_image(memory, 304, 0, tile, 0, PutAction::kReplace));
  EXPECT_FALSE(put_image(memory, -1, 0, tile, 0, PutAction::kReplace));
}

TEST_F(SavedImageTest, RefusesImagesThatDoNotFitTheirArray) {
  std::vector<std::int16_t> small(129, 0);
  EXPECT_FALSE(save_rectangle(memory, 0, 0, 15, 15, small, 0));
  EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](std::int16_t w) { return w == 0; }));
  std::vector<std::int16_t> band(1282, 0);
  EXPECT_TRUE(save_rectangle(memory, 0, 0, 319, 7, band, 0));
  EXPECT_FALSE(save_rectangle(memory, 0, 0, 319, 7, band, 1));
  EXPECT_FALSE(save_rectangle(memory, 0, 0, 320, 7, band, 0));
  // A header that claims more pixels than the array holds draws nothing.
  std::vector<std::int16_t> lying = {16 * 8, 16, 1, 2, 3};
  EXPECT_FALSE(put_image(memory, 0, 0, lying, 0, PutAction::kReplace));
  // An empty slot (all zeros) draws nothing.
  std::vector<std::int16_t> empty(131, 0);
  EXPECT_FALSE(put_image(memory, 0, 0, empty, 0, PutAction::kReplace));
}

}  // namespace
}  // namespace vemko::platform
