// The window's video part on a real display (skipped when there is none): the picture reaches the
// window at its 4:3 scale, register 8 moves it over the border colour, and a present happens only
// when something the window shows has changed.

#include "host/window/parts/sdl_video.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "hardware/machine.h"

namespace vemko::host {
namespace {

constexpr std::uint32_t kBlue = 0xFF0000FF;    // the border colour the test gives index 0
constexpr std::uint32_t kRed = 0xFFFF0000;     // index 1
constexpr std::uint32_t kGreen = 0xFF00FF00;   // index 2
constexpr std::uint32_t kYellow = 0xFFFFFF00;  // index 3

class SdlVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  }

  // A window of `scale` times 320 x 240; skips the test when none opens.
  std::unique_ptr<SdlVideo> open(int scale) {
    SdlVideoOptions options;
    options.scale = scale;
    std::string reason;
    auto video = SdlVideo::open(options, reason);
    EXPECT_NE(video, nullptr) << reason;
    return video;
  }

  void set_dac(std::uint8_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    machine.ports().out(hw::kDacWriteIndexPort, index);
    for (std::uint8_t v : {r, g, b}) machine.ports().out(hw::kDacDataPort, v);
  }
  void set_register_8(std::uint8_t value) {
    machine.ports().out(hw::kCrtcIndexPort, hw::kCrtcPresetRowScan);
    machine.ports().out(hw::kCrtcDataPort, value);
  }
  // The top half red left of column 160 and green right of it, the bottom half yellow.
  void draw_quarters() {
    machine.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
    set_dac(0, 0, 0, 63);
    set_dac(1, 63, 0, 0);
    set_dac(2, 0, 63, 0);
    set_dac(3, 63, 63, 0);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const std::uint8_t index = y >= 100 ? 3 : (x < 160 ? 1 : 2);
        machine.memory().write8(hw::kGraphicsMemory + static_cast<std::uint32_t>(320 * y + x),
                                index);
      }
    }
  }

  hw::VirtualClock clock;
  hw::Machine machine{clock};
};

struct Point {
  int x, y;  // in a 320 x 240 window; scaled with the window
  std::uint32_t colour;
};

TEST_F(SdlVideoTest, ThePictureAndItsDisplacementReachTheWindowAtFourToThree) {
  // 320 x 200 becomes 320 x 240 per unit of scale: 1.2 window rows a frame row at scale 1.
  const Point in_place[] = {
      {80, 60, kRed}, {240, 60, kGreen},  {80, 180, kYellow}, {300, 230, kYellow},
      {4, 4, kRed},   {316, 116, kGreen}, {80, 124, kYellow},
  };
  // Register 8 = 0x54: byte panning 2 (8 pixels left), scan line 20 (10 rows up). The red/green
  // edge moves from column 160 to 152, the yellow from window row 120 to 108; the last 8 columns
  // and the last 10 rows (window rows 228 on) show the border.
  const Point displaced[] = {
      {146, 60, kRed},  {158, 60, kGreen}, {80, 104, kRed},   {80, 112, kYellow},
      {80, 236, kBlue}, {316, 60, kBlue},  {316, 236, kBlue}, {300, 224, kYellow},
  };
  for (const int scale : {1, 2}) {
    auto video = open(scale);
    if (!video) return;
    draw_quarters();
    const auto check = [&](const auto& points, const char* what) {
      WindowSize size;
      const auto pixels = video->read_pixels(size);
      ASSERT_EQ(size.width, 320 * scale) << what;
      ASSERT_EQ(size.height, 240 * scale) << what;
      for (const Point& p : points) {
        const int x = p.x * scale, y = p.y * scale;
        EXPECT_EQ(pixels[static_cast<std::size_t>(y * size.width + x)], p.colour)
            << what << " at scale " << scale << ", window pixel " << x << "," << y;
      }
    };
    ASSERT_TRUE(video->present_if_changed(machine));
    check(in_place, "in place");
    set_register_8(0x54);
    ASSERT_TRUE(video->present_if_changed(machine));
    check(displaced, "displaced");
    set_register_8(0);
    ASSERT_TRUE(video->present_if_changed(machine));
    check(in_place, "back in place");
  }
}

TEST_F(SdlVideoTest, ARememberedSizeOpensTheWindowAndTheStateFollowsFullScreen) {
  SdlVideoOptions options;
  options.size = WindowSize{500, 400};
  std::string reason;
  auto video = SdlVideo::open(options, reason);
  ASSERT_NE(video, nullptr) << reason;
  const WindowState opened = video->state();
  ASSERT_TRUE(opened.size && opened.fullscreen);
  EXPECT_EQ(opened.size->width, 500);
  EXPECT_EQ(opened.size->height, 400);
  EXPECT_FALSE(*opened.fullscreen);
  // Full screen, the size to remember is still the window's.
  video->toggle_fullscreen();
  const WindowState full = video->state();
  EXPECT_TRUE(full.fullscreen.value_or(false));
  ASSERT_TRUE(full.size);
  EXPECT_EQ(full.size->width, 500);
  EXPECT_EQ(full.size->height, 400);
}

// A scale the screen cannot hold opens the window at the largest that fits, and says so: the
// virtual screen of the tests is at most 1280 x 1024, far below 16 x 320 x 240.
TEST_F(SdlVideoTest, AScaleLargerThanTheScreenIsBroughtDownToOneThatFits) {
  testing::internal::CaptureStderr();
  auto video = open(16);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(video, nullptr);
  const WindowState state = video->state();
  ASSERT_TRUE(state.size);
  EXPECT_LT(state.size->width, 16 * 320);
  EXPECT_EQ(state.size->width % 320, 0) << "a whole scale of 320 x 240";
  EXPECT_EQ(state.size->height * 4, state.size->width * 3);
  EXPECT_NE(said.find("--scale 16"), std::string::npos) << said;
}

TEST_F(SdlVideoTest, PresentsOnlyWhatChanged) {
  auto video = open(1);
  if (!video) return;
  draw_quarters();
  EXPECT_TRUE(video->present_if_changed(machine)) << "the first picture";
  EXPECT_FALSE(video->present_if_changed(machine)) << "nothing changed";

  set_register_8(0x03);
  EXPECT_TRUE(video->present_if_changed(machine)) << "register 8";
  set_register_8(0x03);
  EXPECT_FALSE(video->present_if_changed(machine)) << "register 8 written again with its value";

  machine.memory().write8(hw::kGraphicsMemory + 320 * 199 + 319, 1);
  EXPECT_TRUE(video->present_if_changed(machine)) << "the last byte of display memory";
  set_dac(200, 1, 2, 3);
  EXPECT_TRUE(video->present_if_changed(machine)) << "a palette entry no pixel uses";
  EXPECT_FALSE(video->present_if_changed(machine)) << "nothing changed";

  machine.vga().set_mode(hw::Vga::Mode::kText80x25);
  EXPECT_TRUE(video->present_if_changed(machine)) << "the mode";
  machine.memory().write8(hw::kTextMemory + 2 * (80 * 25) - 1, 0x1F);
  EXPECT_TRUE(video->present_if_changed(machine)) << "the last text attribute";
  // Beyond the text buffer: memory the text mode does not show.
  machine.memory().write8(hw::kTextMemory + 2 * (80 * 25), 0x41);
  EXPECT_FALSE(video->present_if_changed(machine)) << "memory the mode does not show";
}

}  // namespace
}  // namespace vemko::host
