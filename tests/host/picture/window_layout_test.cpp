// The frame fills the window at the right aspect, and the sharp whole-factor enlargement is the
// largest that fits the final rectangle.

#include "host/picture/window_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace vemko::host {
namespace {

TEST(WindowLayoutTest, FrameRectKeepsTheAspectCentredInTheWindow) {
  struct Case {
    int output_width, output_height, frame_width, frame_height;
    bool aspect_4_3;
    WindowRect rect;
    int factor;
  };
  const Case cases[] = {
      // 4:3 windows are filled; 320 x 200 enlarged 4 times is 1280 x 800, stretched to 960 rows.
      {1280, 960, 320, 200, true, {0, 0, 1280, 960}, 4},
      {640, 480, 320, 200, true, {0, 0, 640, 480}, 2},
      // A wide screen: bars left and right.
      {1920, 1080, 320, 200, true, {240, 0, 1440, 1080}, 4},
      // A tall window: bars above and below.
      {640, 800, 320, 200, true, {0, 160, 640, 480}, 2},
      // The text mode's 720 x 400 at 4:3 as well.
      {1440, 1080, 720, 400, true, {0, 0, 1440, 1080}, 2},
      {960, 720, 720, 400, true, {0, 0, 960, 720}, 1},
      // Square pixels: the frame's own 16:10 (or 9:5 in the text mode).
      {1920, 1080, 320, 200, false, {96, 0, 1728, 1080}, 5},
      {640, 400, 320, 200, false, {0, 0, 640, 400}, 2},
      {1280, 960, 720, 400, false, {0, 124, 1280, 711}, 1},
      // Smaller than the frame: no enlargement, only the filtered reduction.
      {200, 150, 320, 200, true, {0, 0, 200, 150}, 1},
  };
  for (const Case& c : cases) {
    const WindowRect r =
        frame_rect(c.output_width, c.output_height, c.frame_width, c.frame_height, c.aspect_4_3);
    const std::string what = std::to_string(c.output_width) + "x" +
                             std::to_string(c.output_height) +
                             (c.aspect_4_3 ? " 4:3 " : " square ") + std::to_string(c.frame_width);
    EXPECT_EQ(r.x, c.rect.x) << what;
    EXPECT_EQ(r.y, c.rect.y) << what;
    EXPECT_EQ(r.width, c.rect.width) << what;
    EXPECT_EQ(r.height, c.rect.height) << what;
    EXPECT_EQ(whole_scale_factor(r, c.frame_width, c.frame_height), c.factor) << what;
  }
}

TEST(WindowLayoutTest, ATinyWindowStillGetsAPixel) {
  const WindowRect r = frame_rect(1, 0, 320, 200, true);
  EXPECT_GE(r.width, 1);
  EXPECT_GE(r.height, 1);
  EXPECT_EQ(whole_scale_factor(r, 320, 200), 1);
}

TEST(WindowLayoutTest, WindowSizeForScale) {
  EXPECT_EQ(window_size_for_scale(1, true).width, 320);
  EXPECT_EQ(window_size_for_scale(1, true).height, 240);
  EXPECT_EQ(window_size_for_scale(3, true).width, 960);
  EXPECT_EQ(window_size_for_scale(3, true).height, 720);
  EXPECT_EQ(window_size_for_scale(2, false).width, 640);
  EXPECT_EQ(window_size_for_scale(2, false).height, 400);
}

TEST(WindowLayoutTest, AutomaticScaleLeavesRoomForTheWindowFrame) {
  // 1040 usable rows less 48 for the frame hold four 240-row units; 1280 columns hold four 320s.
  EXPECT_EQ(automatic_scale(1920, 1040, true), 4);
  // 1024 - 48 = 976 rows: still four at 4:3, and four of 200 (width-bound) with square pixels.
  EXPECT_EQ(automatic_scale(1280, 1024, true), 4);
  EXPECT_EQ(automatic_scale(1280, 1024, false), 4);
  EXPECT_EQ(automatic_scale(2560, 1400, false), 6);
  // Too small for even one unit: one all the same.
  EXPECT_EQ(automatic_scale(300, 200, true), 1);
}

TEST(WindowLayoutTest, ThePreparedPictureHasRoomForTheLargestDisplacementAtTheSameScale) {
  struct Case {
    WindowRect rect;
    int frame_width, frame_height, room_right, room_below;
    WindowSize size;
  };
  const Case cases[] = {
      // 1.2 window rows a frame row: 15 rows of room are 18 window rows.
      {{0, 0, 320, 240}, 320, 200, 12, 15, {332, 258}},
      {{0, 0, 640, 480}, 320, 200, 12, 15, {664, 516}},
      // Bars do not count: only the rectangle's size does.
      {{240, 0, 1440, 1080}, 320, 200, 12, 15, {1494, 1161}},
      // The text mode at 640 x 480: 27 columns of 8/9 window pixels are 24, 31 scan lines of 1.2
      // are 37.2, rounded up to 38.
      {{0, 0, 640, 480}, 720, 400, 27, 31, {664, 518}},
      // No room: the rectangle itself.
      {{0, 0, 960, 720}, 320, 200, 0, 0, {960, 720}},
  };
  for (const Case& c : cases) {
    const WindowSize size =
        prepared_picture_size(c.rect, c.frame_width, c.frame_height, c.room_right, c.room_below);
    EXPECT_EQ(size.width, c.size.width) << c.rect.width << " wide, frame " << c.frame_width;
    EXPECT_EQ(size.height, c.size.height) << c.rect.height << " high, frame " << c.frame_height;
  }
}

TEST(WindowLayoutTest, TheDisplacedPartMovesByTheDisplacementRoundedToWindowPixels) {
  struct Case {
    WindowRect rect;
    int frame_width, frame_height, up, left;
    int x, y;
  };
  const Case cases[] = {
      {{0, 0, 320, 240}, 320, 200, 0, 0, 0, 0},
      {{0, 0, 320, 240}, 320, 200, 10, 8, 8, 12},
      {{0, 0, 640, 480}, 320, 200, 15, 12, 24, 36},
      // 1 row of 1.2 window rows rounds to 1, 3 rows (3.6) to 4; 4 text columns of 8/9 (3.56)
      // to 4.
      {{0, 0, 320, 240}, 320, 200, 1, 0, 0, 1},
      {{0, 0, 320, 240}, 320, 200, 3, 0, 0, 4},
      {{0, 0, 640, 480}, 720, 400, 0, 4, 4, 0},
      // The largest text displacement stays inside the prepared picture: 37.2 -> 37 <= 38.
      {{0, 0, 640, 480}, 720, 400, 31, 27, 24, 37},
  };
  for (const Case& c : cases) {
    const WindowRect part = displaced_part(c.rect, c.frame_width, c.frame_height, c.up, c.left);
    const std::string what = "up " + std::to_string(c.up) + " left " + std::to_string(c.left) +
                             " in " + std::to_string(c.rect.width);
    EXPECT_EQ(part.x, c.x) << what;
    EXPECT_EQ(part.y, c.y) << what;
    EXPECT_EQ(part.width, c.rect.width) << what;
    EXPECT_EQ(part.height, c.rect.height) << what;
  }
}

}  // namespace
}  // namespace vemko::host
