/*
 * Sets up a virtual machine's video memory and ports, takes a screenshot and checks the files it
 * leaves. Graphics mode gives a 320x200 PNG alone; text mode gives a 720x400 PNG and, under the
 * same name, a .txt file of the screen's 25 rows.
 */
#include "host/outputs/screenshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/png_reader.h"
#include "support/temp_dir.h"

namespace vemko::host {
namespace {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ScreenshotTest : public ::testing::Test {
 protected:
  hw::VirtualClock clock;
  hw::Machine machine{clock};
  testing::TempDir dir;
};

TEST_F(ScreenshotTest, GraphicsModeWritesOnlyTheShakenPicture) {
  machine.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
  machine.memory().write8(hw::kGraphicsMemory + 320 * 1 + 4, 77);  // pixel (4, 1)
  // The index port picks the register that the data port then writes, so these two writes must
  // keep their order.
  machine.ports().out(hw::kCrtcIndexPort, 8);
  machine.ports().out(hw::kCrtcDataPort, 0x22);  // one row up, four pixels left
  ASSERT_TRUE(write_screenshot(machine, dir.path() / "title.png"));

  const auto png = testing::read_png(dir.path() / "title.png");
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 320u);
  EXPECT_EQ(png->height, 200u);
  EXPECT_EQ(png->palette.size(), 256u);
  EXPECT_EQ(png->pixels[0], 77);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "title.txt"));
}

TEST_F(ScreenshotTest, TextModeAlsoWritesTheRowsBesideIt) {
  // No mode is set, as the machine starts in text mode. A cell takes two bytes, so the second
  // character goes to offset 2.
  machine.memory().write8(hw::kTextMemory, 'O');
  machine.memory().write8(hw::kTextMemory + 2, 'k');
  machine.memory().write8(hw::kTextMemory + 2 * 80 * 2, 0xC9);  // row 3
  ASSERT_TRUE(write_screenshot(machine, dir.path() / "end.png"));

  const auto png = testing::read_png(dir.path() / "end.png");
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 720u);
  EXPECT_EQ(png->height, 400u);
  EXPECT_EQ(png->palette.size(), 16u);
  // Trailing blanks are dropped, and 0xC9 becomes the UTF-8 form of its code page 437 character.
  // Three line ends here and 22 from the loop make 25.
  std::string expected = "Ok\n\n\xE2\x95\x94\n";
  for (int row = 3; row < 25; ++row) expected += '\n';
  EXPECT_EQ(read_text(dir.path() / "end.txt"), expected);
}

TEST_F(ScreenshotTest, AnUnwritableFolderIsAFailure) {
  EXPECT_FALSE(write_screenshot(machine, dir.path() / "missing" / "x.png"));
}

}  // namespace
}  // namespace vemko::host
