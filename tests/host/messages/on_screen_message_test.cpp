// The host's on-screen message: shown for two seconds, replaced by a newer one on its topic and
// followed by those on others; wrapped to the game's text columns, drawn in the VGA's 8 x 8 font
// inside the menus' double-line frame, and placed over the bottom of the frame's rectangle at the
// screen's whole enlargement.

#include "host/messages/on_screen_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hardware/vga_rom.h"

namespace vemko::host {
namespace {

TEST(OnScreenMessageTest, ShowsForTwoSecondsThenGoes) {
  OnScreenMessage message;
  EXPECT_FALSE(message.text());
  EXPECT_FALSE(message.ends_s());
  EXPECT_FALSE(message.update(100.0));

  message.show(MessageTopic::kCapture, "Screenshot saved: vemko-001.png", 10.0);
  const auto serial = message.serial();
  ASSERT_TRUE(message.text());
  EXPECT_EQ(*message.text(), "Screenshot saved: vemko-001.png");
  EXPECT_DOUBLE_EQ(*message.ends_s(), 12.0);
  EXPECT_FALSE(message.update(11.99));
  EXPECT_EQ(message.serial(), serial);
  EXPECT_TRUE(message.update(12.0));
  EXPECT_NE(message.serial(), serial);
  EXPECT_FALSE(message.text());
  EXPECT_FALSE(message.ends_s());
  EXPECT_FALSE(message.update(14.0));  // it ended once
}

TEST(OnScreenMessageTest, ANewerMessageOnTheTopicReplacesItAndOthersWaitTheirTurn) {
  OnScreenMessage message;
  // The start-up's notice, then the missing sound device, then three volume presses.
  message.show(MessageTopic::kNotice, "The game folder lacks data/wavs", 0.0);
  message.show(MessageTopic::kSound, "No sound device: the game plays silent", 0.5);
  message.show(MessageTopic::kVolume, "Volume 90%", 1.0);
  message.show(MessageTopic::kVolume, "Volume 80%", 1.2);
  EXPECT_EQ(*message.text(), "The game folder lacks data/wavs");
  EXPECT_DOUBLE_EQ(*message.ends_s(), 2.0);

  // Each waiting message gets its own two seconds from when it is shown, in order; the volume's
  // is its latest.
  EXPECT_TRUE(message.update(2.1));
  EXPECT_EQ(*message.text(), "No sound device: the game plays silent");
  EXPECT_DOUBLE_EQ(*message.ends_s(), 4.1);
  // A newer message on the topic shown takes its place at once, with two seconds of its own.
  message.show(MessageTopic::kSound, "The sound device went away: the game goes on silent", 3.0);
  EXPECT_EQ(*message.text(), "The sound device went away: the game goes on silent");
  EXPECT_DOUBLE_EQ(*message.ends_s(), 5.0);
  EXPECT_FALSE(message.update(4.5));
  EXPECT_TRUE(message.update(5.0));
  EXPECT_EQ(*message.text(), "Volume 80%");
  message.show(MessageTopic::kVolume, "Volume 70%", 5.5);
  EXPECT_EQ(*message.text(), "Volume 70%");
  EXPECT_DOUBLE_EQ(*message.ends_s(), 7.5);
  EXPECT_TRUE(message.update(7.5));
  EXPECT_FALSE(message.text());
}

TEST(OnScreenMessageTest, WrapsAtBlanksToTheColumnsAndTheLines) {
  struct Case {
    std::string text;
    int columns, max_lines;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Volume 80%", 38, 4, {"Volume 80%"}},
      {"", 38, 4, {}},
      {"   ", 38, 4, {}},
      // Broken at the last blank that fits; the blanks at the break go.
      {"one two three", 8, 4, {"one two", "three"}},
      {"one   two", 4, 4, {"one", "two"}},
      // Exactly a line's width stays one line.
      {"abcd efgh", 9, 4, {"abcd efgh"}},
      // A word longer than a line is cut.
      {"abcdefghij", 4, 4, {"abcd", "efgh", "ij"}},
      // Text beyond the last line: that line ends with "..." within the columns.
      {"aaa bbb ccc ddd eee", 7, 2, {"aaa bbb", "ccc..."}},
      {"aaa bbb ccc ddd", 7, 2, {"aaa bbb", "ccc ddd"}},
      {"aaaaaaa bbbbbbb ccc", 7, 2, {"aaaaaaa", "bbbb..."}},
      // Line breaks are blanks; non-ASCII letters become the code page's bytes, others '?'.
      {"a\nb", 38, 4, {"a b"}},
      {"caf\xC3\xA9 \xE2\x82\xAC", 38, 4, {"caf\x82 ?"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_message(c.text, c.columns, c.max_lines), c.lines) << c.text;
  }
}

TEST(OnScreenMessageTest, DrawsTheLinesInTheFontInsideTheMenusFrame) {
  const MessagePicture picture = draw_message({"AB", "C"});
  // Two columns and two lines of text, a cell of frame around them.
  ASSERT_EQ(picture.width, 4 * 8);
  ASSERT_EQ(picture.height, 4 * 8);
  ASSERT_EQ(picture.argb.size(), 32u * 32u);
  const auto pixel = [&](int x, int y) {
    return picture.argb[static_cast<std::size_t>(y * 32 + x)];
  };
  // Every cell is the glyph of its character, white on black: the corners and edges are the
  // double-line frame's, the short line is padded with blanks.
  const unsigned char cells[4][4] = {{0xC9, 0xCD, 0xCD, 0xBB},
                                     {0xBA, 'A', 'B', 0xBA},
                                     {0xBA, 'C', ' ', 0xBA},
                                     {0xC8, 0xCD, 0xCD, 0xBC}};
  int ink = 0;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const auto glyph = hw::glyph_8x8(cells[row][column]);
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const bool set = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
          ink += set;
          ASSERT_EQ(pixel(8 * column + x, 8 * row + y), set ? 0xFFFFFFFFu : 0xFF000000u)
              << "cell " << row << "," << column << " pixel " << x << "," << y;
        }
      }
    }
  }
  EXPECT_GT(ink, 100);  // the font really drew something
  EXPECT_EQ(draw_message({}).argb.size(), 0u);
}

TEST(OnScreenMessageTest, SitsOverTheBottomOfTheFrameAtTheScreensWholeEnlargement) {
  struct Case {
    WindowRect frame;
    int width, height;
    WindowRect place;
  };
  const Case cases[] = {
      // 320 x 240: drawn pixel for pixel, a text row (8 pixels) above the bottom edge.
      {{0, 0, 320, 240}, 160, 24, {80, 208, 160, 24}},
      // Twice as wide: twice as large, the gap twice as high.
      {{0, 0, 640, 480}, 320, 24, {0, 416, 640, 48}},
      // A wide screen's bars: within the frame's rectangle.
      {{240, 0, 1440, 1080}, 100, 24, {760, 952, 400, 96}},
      // Between whole factors: the smaller one.
      {{0, 0, 900, 675}, 100, 24, {350, 611, 200, 48}},
      // A window smaller than the screen: still pixel for pixel.
      {{0, 0, 200, 150}, 100, 24, {50, 118, 100, 24}},
  };
  for (const Case& c : cases) {
    const WindowRect p = message_place(c.frame, c.width, c.height);
    EXPECT_EQ(p.x, c.place.x) << c.frame.width;
    EXPECT_EQ(p.y, c.place.y) << c.frame.width;
    EXPECT_EQ(p.width, c.place.width) << c.frame.width;
    EXPECT_EQ(p.height, c.place.height) << c.frame.width;
  }
}

}  // namespace
}  // namespace vemko::host
