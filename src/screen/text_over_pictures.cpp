#include "screen/text_over_pictures.h"

#include <string_view>

#include "platform/text_screen.h"

namespace vemko {

namespace {
using platform::kGraphicsTextColumns;
using platform::kTextCellPixels;
// The longest string the game can build; a frame line beyond it cannot be made.
constexpr int kLongestString = 32767;

constexpr char kTopLeft = static_cast<char>(201);
constexpr char kHorizontal = static_cast<char>(205);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kVertical = static_cast<char>(186);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);

int BandTop(int row) { return kTextCellPixels * row - kTextCellPixels; }

void SaveBand(Game& g, int row) {
  // A row off the screen is refused here, and so is its put below.
  g.platform.display().save_rectangle(0, BandTop(row), kGraphicsTextColumns * kTextCellPixels - 1,
                                      BandTop(row) + kTextCellPixels - 1, g.BandBuffer, 0);
}

void RestoreBand(Game& g, int row) {
  g.platform.display().put_image(0, BandTop(row), g.BandBuffer, 0, platform::PutAction::kOr);
}

// numerator / 2 rounded to the nearest integer, halves to the even one (5.5 -> 6, 10.5 -> 10).
int HalfRoundedToEven(int numerator) {
  const int down = numerator >= 0 ? numerator / 2 : -((1 - numerator) / 2);  // the floor
  if (numerator % 2 == 0) return down;
  return down % 2 == 0 ? down : down + 1;
}

// One frame line: its two ends with `inner` repeated n times between them. Nothing when the line
// cannot be built (a negative repeat count, or longer than a string holds): its print is refused.
void PrintFrameLine(Game& g, int n, char first, char inner, char last) {
  if (n < 0 || n > kLongestString - 2) return;
  std::string line;
  line.reserve(static_cast<std::size_t>(n) + 2);
  line += first;
  line.append(static_cast<std::size_t>(n), inner);
  line += last;
  g.platform.display().print_line(line);
}

// Positions, saves the band, prints one frame line and puts the band back.
void DrawFrameLine(Game& g, int row, int left, int n, char first, char inner, char last) {
  g.platform.display().set_text_position(row, left);
  SaveBand(g, row);
  PrintFrameLine(g, n, first, inner, last);
  RestoreBand(g, row);
}
}  // namespace

void DrawTitleLine(Game& g, const std::string& text, std::int16_t row, std::int16_t colour) {
  auto& p = g.platform;
  SaveBand(g, row);
  // A text of 39 characters or more gives a column below 1: the position is refused and the line
  // goes where the cursor stands.
  p.display().set_text_position(
      row, HalfRoundedToEven(kGraphicsTextColumns - static_cast<int>(text.size())));
  p.display().set_text_colour(colour);
  p.display().print_line(text);
  RestoreBand(g, row);
}

void DrawBoxFrame(Game& g, std::int16_t left, std::int16_t top, std::int16_t right,
                  std::int16_t bottom, std::int16_t colour) {
  const int n = right - left - 1;  // the inner width
  g.platform.display().set_text_colour(colour);
  DrawFrameLine(g, top, left, n, kTopLeft, kHorizontal, kTopRight);
  for (int i = top + 1; i <= bottom - 1; ++i)
    DrawFrameLine(g, i, left, n, kVertical, ' ', kVertical);
  // The bottom line comes last and always, even when bottom <= top.
  DrawFrameLine(g, bottom, left, n, kBottomLeft, kHorizontal, kBottomRight);
}

}  // namespace vemko
