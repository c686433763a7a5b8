// A scale larger than the screen is brought down to the largest whole one whose window (N times
// 320 x 240, or 320 x 200 with square pixels, and room for the window's title bar) fits, with
// one line; one that fits is kept, without a word.

#include "host/window/parts/scale_fit.h"

#include <gtest/gtest.h>

namespace vemko::host {
namespace {

TEST(ScaleFitTest, AScaleLargerThanTheScreenIsTheLargestThatFits) {
  const struct {
    int asked, width, height;
    bool aspect_4_3;
    int scale;
    const char* notice;  // none when the scale is kept
  } cases[] = {
      {16, 1280, 1024, true, 4,
       "--scale 16 makes a window of 5120 x 3840, larger than the screen's 1280 x 1024: scale 4 "
       "instead"},
      {5, 1280, 1024, true, 4,
       "--scale 5 makes a window of 1600 x 1200, larger than the screen's 1280 x 1024: scale 4 "
       "instead"},
      {4, 1280, 1024, true, 4, nullptr},
      {3, 1280, 1024, true, 3, nullptr},
      // 1080 lines: four times 240 and the title bar fit, five times do not.
      {6, 1920, 1080, true, 4,
       "--scale 6 makes a window of 1920 x 1440, larger than the screen's 1920 x 1080: scale 4 "
       "instead"},
      // Square pixels: 200 lines a unit, five of them and the title bar in 1080.
      {6, 1920, 1080, false, 5,
       "--scale 6 makes a window of 1920 x 1200, larger than the screen's 1920 x 1080: scale 5 "
       "instead"},
      {5, 1920, 1080, false, 5, nullptr},
      // The width can be what is short: 1000 columns hold three units of 320.
      {4, 1000, 2000, true, 3,
       "--scale 4 makes a window of 1280 x 960, larger than the screen's 1000 x 2000: scale 3 "
       "instead"},
      // A screen smaller than one unit: scale 1 all the same, and said only when more was asked.
      {2, 300, 200, true, 1,
       "--scale 2 makes a window of 640 x 480, larger than the screen's 300 x 200: scale 1 "
       "instead"},
      {1, 300, 200, true, 1, nullptr},
  };
  for (const auto& c : cases) {
    const ScaleFit fit = fit_scale(c.asked, c.width, c.height, c.aspect_4_3);
    EXPECT_EQ(fit.scale, c.scale) << c.asked << " on " << c.width << " x " << c.height;
    EXPECT_EQ(fit.notice, c.notice ? std::optional<std::string>(c.notice) : std::nullopt)
        << c.asked << " on " << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace vemko::host
