/*
 * Works out in whole numbers where the frame sits in the window and how large the window is.
 * frame_rect() gives the rectangle, from which the enlargement factor, the prepared picture's size
 * and the part shown during a displacement are derived. The functions keep no state, and the last
 * two must use the same rectangle to agree.
 */
#include "host/picture/window_layout.h"

#include <algorithm>
#include <cstdint>

namespace vemko::host {

namespace {

// Room kept for the title bar and borders that the window manager adds around the window.
constexpr int kWindowDecorationAllowance = 48;

int unit_height(bool aspect_4_3) {
  return aspect_4_3 ? kWindowUnitHeight4To3 : kWindowUnitHeightSquare;
}

}  // namespace

WindowRect frame_rect(int output_width, int output_height, int frame_width, int frame_height,
                      bool aspect_4_3) {
  const std::int64_t aspect_w = aspect_4_3 ? 4 : frame_width;
  const std::int64_t aspect_h = aspect_4_3 ? 3 : frame_height;
  WindowRect rect;
  // Whichever side is the tighter one gets its full length; the other follows the aspect.
  if (std::int64_t{output_width} * aspect_h <= std::int64_t{output_height} * aspect_w) {
    rect.width = output_width;
    rect.height =
        static_cast<int>((std::int64_t{output_width} * aspect_h + aspect_w / 2) / aspect_w);
  } else {
    // An output of 1000 x 600 at 4:3 comes here, as 3000 > 2400: the height is 600, the width
    // (2400 + 1) / 3 = 800, and x becomes 100.
    rect.height = output_height;
    rect.width =
        static_cast<int>((std::int64_t{output_height} * aspect_w + aspect_h / 2) / aspect_h);
  }
  rect.width = std::max(rect.width, 1);
  rect.height = std::max(rect.height, 1);
  rect.x = (output_width - rect.width) / 2;
  rect.y = (output_height - rect.height) / 2;
  return rect;
}

int whole_scale_factor(const WindowRect& rect, int frame_width, int frame_height) {
  if (frame_width <= 0 || frame_height <= 0) return 1;
  return std::max(1, std::min(rect.width / frame_width, rect.height / frame_height));
}

WindowSize prepared_picture_size(const WindowRect& rect, int frame_width, int frame_height,
                                 int room_right, int room_below) {
  if (frame_width <= 0 || frame_height <= 0) return {rect.width, rect.height};
  // Rounded up, so that the largest displacement, rounded to nearest, still finds picture there.
  const auto scaled_up = [](std::int64_t frame_pixels, std::int64_t length, std::int64_t of) {
    // 12 of 320 frame pixels at a width of 1000 are 37.5 window pixels, so 38 are added.
    return static_cast<int>((frame_pixels * length + of - 1) / of);
  };
  return {rect.width + scaled_up(std::max(room_right, 0), rect.width, frame_width),
          rect.height + scaled_up(std::max(room_below, 0), rect.height, frame_height)};
}

WindowRect displaced_part(const WindowRect& rect, int frame_width, int frame_height, int up,
                          int left) {
  const auto scaled = [](std::int64_t frame_pixels, std::int64_t length, std::int64_t of) {
    // Doubling both sides lets half of an odd `of` count exactly: 4 of 320 pixels at a width of
    // 1000 give (8000 + 320) / 640 = 13. A frame without size gives no offset.
    return of <= 0 ? 0 : static_cast<int>((2 * frame_pixels * length + of) / (2 * of));
  };
  return {scaled(std::max(left, 0), rect.width, frame_width),
          scaled(std::max(up, 0), rect.height, frame_height), rect.width, rect.height};
}

WindowSize window_size_for_scale(int scale, bool aspect_4_3) {
  const int n = std::max(scale, 1);
  return {kWindowUnitWidth * n, unit_height(aspect_4_3) * n};
}

int automatic_scale(int usable_width, int usable_height, bool aspect_4_3) {
  const int by_width = usable_width / kWindowUnitWidth;
  // The allowance is taken from the height alone: a usable 1920 x 1080 at 4:3 gives 6 by width and
  // 1032 / 240 = 4 by height, so 4.
  const int by_height = (usable_height - kWindowDecorationAllowance) / unit_height(aspect_4_3);
  return std::max(1, std::min(by_width, by_height));
}

}  // namespace vemko::host
