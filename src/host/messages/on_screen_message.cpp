/*
 * Schedules the host's messages and turns their text into a framed picture. One message is shown
 * while those on other topics queue behind it; the clock comes from the caller, and a message ends
 * only when update is called. For drawing, the text is converted to code page 437 and wrapped, the
 * lines are framed and rendered with the 8 x 8 font, and the picture is then scaled and placed
 * within the frame's rectangle. These drawing steps keep no state.
 */
#include "host/messages/on_screen_message.h"

#include <algorithm>
#include <utility>

#include "hardware/vga_rom.h"
#include "host/picture/cp437.h"

namespace vemko::host {

namespace {

constexpr std::uint32_t kInk = 0xFFFFFFFF;    // white, as the game's headings and frames
constexpr std::uint32_t kPaper = 0xFF000000;  // the black of the game's text cells

// The menus' double-line frame, in code page 437.
constexpr char kTopLeft = static_cast<char>(0xC9);
constexpr char kTopRight = static_cast<char>(0xBB);
constexpr char kBottomLeft = static_cast<char>(0xC8);
constexpr char kBottomRight = static_cast<char>(0xBC);
constexpr char kAcross = static_cast<char>(0xCD);
constexpr char kDown = static_cast<char>(0xBA);

// The next code point of `text` from `at`, moving `at` past it; U+FFFD for a broken sequence.
char32_t next_code_point(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  // How many continuation bytes follow the lead; -1 marks a stray continuation byte (0x80..0xBF),
  // which cannot start a character.
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return U'\uFFFD';
  // Keeps the lead's payload bits: for the bytes C3 A9, 0xC3 & 0x1F is 3, and the loop makes (3 <<
  // 6) | 0x29 = 0xE9.
  char32_t code = lead & (0x3F >> more);
  for (; more > 0; --more) {
    if (at >= text.size()) return U'\uFFFD';
    const auto next = static_cast<unsigned char>(text[at]);
    // The offending byte is not consumed, so the next call starts with it and a cut-off sequence
    // does not swallow the character after it.
    if ((next & 0xC0) != 0x80) return U'\uFFFD';
    code = (code << 6) | (next & 0x3F);
    ++at;
  }
  return code;
}

// The font's byte for a code point: printable ASCII as it is, others by the code page's table.
char cp437_byte(char32_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
  if (code == U'\t') return ' ';
  for (int byte = 128; byte < 256; ++byte) {
    if (cp437_code_point(static_cast<std::uint8_t>(byte)) == code) return static_cast<char>(byte);
  }
  return '?';
}

// Gives exactly one byte for each code point, so from here on a string's length is its width in
// columns, which the wrapping and the frame rely on.
std::string to_cp437(std::string_view utf8) {
  std::string bytes;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t code = next_code_point(utf8, at);
    // Line breaks and other control characters read as blanks: the wrap makes the lines.
    bytes += code < 0x20 || code == 0x7F ? ' ' : cp437_byte(code);
  }
  return bytes;
}

}  // namespace

void OnScreenMessage::show(MessageTopic topic, std::string text, double now_s) {
  // A message on the topic already shown replaces the text and gets the full time again; it does
  // not wait in the queue.
  if (!text_ || topic_ == topic) {
    text_ = std::move(text);
    topic_ = topic;
    ends_s_ = now_s + kShownFor_s;
    ++serial_;
    return;
  }
  // A topic waits at most once: newer text takes over the older entry and keeps its place in the
  // queue.
  for (Waiting& waiting : waiting_) {
    if (waiting.topic == topic) {
      waiting.text = std::move(text);
      return;
    }
  }
  waiting_.push_back({topic, std::move(text)});
}

bool OnScreenMessage::update(double now_s) {
  if (!text_ || now_s < ends_s_) return false;
  text_.reset();
  if (!waiting_.empty()) {
    text_ = std::move(waiting_.front().text);
    topic_ = waiting_.front().topic;
    // Counted from now_s, not from the old end, so a late update does not shorten the next
    // message: one due to end at 2.0 but updated at 5.0 is followed by one that lasts until 7.0.
    ends_s_ = now_s + kShownFor_s;
    waiting_.erase(waiting_.begin());
  }
  // Also counted when nothing follows, so that a drawer knows to remove the old message.
  ++serial_;
  return true;
}

std::optional<double> OnScreenMessage::ends_s() const {
  if (!text_) return std::nullopt;
  return ends_s_;
}

std::vector<std::string> wrap_message(std::string_view utf8, int columns, int max_lines) {
  const std::string text = to_cp437(utf8);
  // At least 1, so that each pass of the loop below takes a character and the loop ends.
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  std::size_t at = 0;
  const auto skip_blanks = [&] {
    while (at < text.size() && text[at] == ' ') ++at;
  };
  skip_blanks();
  while (at < text.size()) {
    std::size_t end = std::min(at + width, text.size());
    // A blank right at the edge means the word fits exactly. Otherwise, "volume down" at 8 columns
    // would end inside "down", so the line goes back to the blank at 6 and "down" starts the next
    // one.
    if (end < text.size() && text[end] != ' ') {
      // Back to the last blank within the line, if there is one; else the word is cut.
      const std::size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > at) end = blank;
    }
    std::string line = text.substr(at, end - at);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
    at = end;
    skip_blanks();
    if (static_cast<int>(lines.size()) == max_lines && at < text.size()) {
      std::string& last = lines.back();
      // Makes room for the dots: at 38 columns, a full last line is cut to 35 characters.
      last.resize(std::min(last.size(), width - std::min<std::size_t>(width, 3)));
      while (!last.empty() && last.back() == ' ') last.pop_back();
      last += "...";
      break;
    }
  }
  return lines;
}

MessagePicture draw_message(const std::vector<std::string>& lines) {
  std::size_t columns = 0;
  for (const auto& line : lines) columns = std::max(columns, line.size());
  // No lines give a picture of 0 x 0 pixels, not an empty frame.
  if (lines.empty()) return {};
  // The frame around the text: a row above and below, a column left and right.
  std::vector<std::string> cells;
  cells.push_back(kTopLeft + std::string(columns, kAcross) + kTopRight);
  for (const auto& line : lines) {
    // Shorter lines are padded to the widest so that the right edge lines up. Two lines, the wider
    // of 10 characters, make 12 x 4 cells, or 96 x 32 pixels.
    cells.push_back(kDown + line + std::string(columns - line.size(), ' ') + kDown);
  }
  cells.push_back(kBottomLeft + std::string(columns, kAcross) + kBottomRight);

  MessagePicture picture;
  picture.width = static_cast<int>(columns + 2) * kMessageCellPixels;
  picture.height = static_cast<int>(cells.size()) * kMessageCellPixels;
  picture.argb.assign(static_cast<std::size_t>(picture.width) * picture.height, kPaper);
  for (std::size_t row = 0; row < cells.size(); ++row) {
    for (std::size_t column = 0; column < cells[row].size(); ++column) {
      const auto glyph = hw::glyph_8x8(static_cast<std::uint8_t>(cells[row][column]));
      for (int y = 0; y < kMessageCellPixels; ++y) {
        const std::size_t pixel_row = row * kMessageCellPixels + static_cast<std::size_t>(y);
        std::uint32_t* out = &picture.argb[pixel_row * static_cast<std::size_t>(picture.width) +
                                           column * kMessageCellPixels];
        for (int x = 0; x < kMessageCellPixels; ++x) {
          // The highest bit is the leftmost pixel. Clear bits need no write, as the picture was
          // filled with kPaper.
          if ((glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0) out[x] = kInk;
        }
      }
    }
  }
  return picture;
}

WindowRect message_place(const WindowRect& frame, int picture_width, int picture_height) {
  // Whole division keeps the font's pixels square and even. With a unit of 320, a frame 1000 wide
  // gives 3: a 96 x 32 picture becomes 288 x 96, starts 356 from the left edge and ends 24 above
  // the bottom.
  const int factor = std::max(1, frame.width / kWindowUnitWidth);
  WindowRect place;
  place.width = picture_width * factor;
  place.height = picture_height * factor;
  place.x = frame.x + (frame.width - place.width) / 2;
  place.y = frame.y + frame.height - place.height - kMessageCellPixels * factor;
  return place;
}

}  // namespace vemko::host
