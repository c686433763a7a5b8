#pragma once
// Where the displayed frame goes in the window. The frame is first enlarged by the largest whole
// factor that fits, pixel for pixel, so its pixels stay sharp; that picture is then brought to the
// final rectangle with linear filtering, which only has to make up the last fraction and the 4:3
// aspect. The rectangle is centred, with black bars where the window's shape differs.

namespace vemko::host {

// The 320 x 200 mode on a 4:3 monitor: a window of 320 x 240 per unit of scale.
inline constexpr int kWindowUnitWidth = 320;
inline constexpr int kWindowUnitHeight4To3 = 240;
inline constexpr int kWindowUnitHeightSquare = 200;

struct WindowRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The largest rectangle of 4:3 (or, with square pixels, of the frame's own shape) that fits in an
// output of the given size, centred; at least 1 x 1.
WindowRect frame_rect(int output_width, int output_height, int frame_width, int frame_height,
                      bool aspect_4_3);

// The largest whole factor by which the frame fits into the rectangle; at least 1.
int whole_scale_factor(const WindowRect& rect, int frame_width, int frame_height);

// The picture made ready at the window's scale: the frame's rectangle plus, right of it and below
// it, room for the largest displacement (in frame pixels) at the same scale. A shake then only
// moves which part of it is shown, instead of scaling the picture again every display frame.
WindowSize prepared_picture_size(const WindowRect& rect, int frame_width, int frame_height,
                                 int room_right, int room_below);

// The part of the prepared picture that the window shows when the picture is displaced up and
// left by the given frame pixels: the rectangle's size, moved by the displacement at the
// rectangle's scale and rounded to the nearest window pixel.
WindowRect displaced_part(const WindowRect& rect, int frame_width, int frame_height, int up,
                          int left);

// The window's first size for --scale N (N >= 1): N times 320 x 240, or 320 x 200 with square
// pixels.
WindowSize window_size_for_scale(int scale, bool aspect_4_3);

// The scale that --scale 0 picks: the largest whole one whose window fits in the usable part of
// the desktop with room for the window's frame; at least 1.
int automatic_scale(int usable_width, int usable_height, bool aspect_4_3);

}  // namespace vemko::host
