#pragma once
// A short message the host shows the player over the picture (a screenshot saved, a video begun,
// the sound gone, the volume): about two seconds each, then gone.
// It is the host's, not the game's: it is drawn over the window at present time only, and never
// reaches the display memory, a screenshot or a video.
//
// It looks like the game's own menus: the VGA's 8 x 8 font in white on black, in the double-line
// frame the menus have, on a grid of the game's 40 text columns, wrapped at blanks to the
// columns inside the frame. Non-ASCII characters are drawn as their code page 437 glyph where the
// font has one, else as '?'.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/picture/window_layout.h"

namespace vemko::host {

// What a message is about. A newer message on the same topic takes the older one's place at once
// (the volume pressed five times shows the last volume, not five messages in turn); one on
// another topic waits for the one shown to have had its time, so that none is missed (the
// start-up's notices and the missing sound device).
enum class MessageTopic { kNotice, kSound, kCapture, kVolume };

class OnScreenMessage {
 public:
  static constexpr double kShownFor_s = 2.0;

  // Shows `text` from now_s for kShownFor_s, or after the messages of other topics before it.
  void show(MessageTopic topic, std::string text, double now_s);
  // Ends the message whose time is up by now_s and shows the next one waiting, if any; true
  // when what is shown changed.
  bool update(double now_s);
  // The message shown, if any, and when it ends.
  const std::optional<std::string>& text() const { return text_; }
  std::optional<double> ends_s() const;
  // Counts every change of what is shown, so that a part that draws the message knows when to
  // draw it anew.
  std::uint64_t serial() const { return serial_; }

 private:
  struct Waiting {
    MessageTopic topic;
    std::string text;
  };
  std::optional<std::string> text_;
  MessageTopic topic_ = MessageTopic::kNotice;
  double ends_s_ = 0;
  std::vector<Waiting> waiting_;
  std::uint64_t serial_ = 0;
};

// The game's text grid: 40 columns; a frame takes one each side.
inline constexpr int kMessageColumns = 38;
inline constexpr int kMessageLines = 4;
inline constexpr int kMessageCellPixels = 8;

// `utf8` as code page 437 lines of at most `columns` characters, broken at blanks (a word longer
// than a line is cut), at most `max_lines` of them: the last ends with "..." when text is left.
std::vector<std::string> wrap_message(std::string_view utf8, int columns, int max_lines);

// The framed lines as 0xAARRGGBB pixels, one a pixel of the font, row by row.
struct MessagePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};
MessagePicture draw_message(const std::vector<std::string>& lines);

// Where the picture goes over the frame's rectangle in the window: enlarged by the whole factor
// at which the game's 320 pixel wide screen fills the rectangle's width (at least 1), centred
// across, one text row above the rectangle's bottom edge at that factor.
WindowRect message_place(const WindowRect& frame, int picture_width, int picture_height);

}  // namespace vemko::host
