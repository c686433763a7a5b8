/*
 * Writes and reads menu files and checks whether a menu fits on the screen. The writer puts out
 * the item count, six numbers and the item texts, and the parser takes them back in that order.
 * The parser checks only that the fields can be read and that the count is in range; the layout is
 * a separate question, which a caller puts to menu_layout_problem.
 */
#include "formats/menu_file.h"

#include "formats/crlf.h"
#include "platform/text_field.h"

namespace vemko::tools {

namespace {
constexpr int kGridColumns = 40;
constexpr int kLastQuietRow = 23;
}  // namespace

std::string menu_file_text(const MenuFile& menu) {
  std::string text = std::to_string(menu.items.size()) + "\n";
  // This order is the file format: it must match names in the parser and the order of MenuFile's
  // fields.
  for (int value : {menu.left, menu.top, menu.width, menu.frame_colour, menu.item_colour,
                    menu.selected_colour}) {
    text += std::to_string(value) + "\n";
  }
  for (const std::string& item : menu.items) text += "\"" + item + "\"\n";
  return crlf_lines(text);
}

Result<MenuFile> parse_menu_file(const std::string& text) {
  platform::TextFieldReader reader(text);
  const char* names[] = {"item count",  "left",           "top", "width", "frame colour",
                         "item colour", "selected colour"};
  std::int16_t numbers[7] = {};
  for (int i = 0; i < 7; ++i) {
    const auto value = reader.read_number();
    if (!value) return Failure{std::string("menu file: the ") + names[i] + " cannot be read"};
    numbers[i] = *value;
  }
  // Checked before the loop below, which trusts this count for the number of texts to read.
  if (numbers[0] < 1 || numbers[0] > 50) {
    return Failure{"menu file: " + std::to_string(numbers[0]) + " items, not 1..50"};
  }
  // Filled by position, so reordering MenuFile's fields would silently mix up the numbers.
  MenuFile menu{numbers[1], numbers[2], numbers[3], numbers[4], numbers[5], numbers[6], {}};
  for (int i = 1; i <= numbers[0]; ++i) {
    const auto item = reader.read_text();
    if (!item) return Failure{"menu file: item " + std::to_string(i) + " cannot be read"};
    menu.items.push_back(*item);
  }
  return menu;
}

// Tests columns, then rows, then item widths, and returns the first problem found.
std::string menu_layout_problem(const MenuFile& menu) {
  const int right = menu.left + menu.width;
  // The frame has a row above and a row below the items: top 5 with 3 items ends on row 9.
  const int bottom = menu.top + static_cast<int>(menu.items.size()) + 1;
  if (menu.left < 1 || right > kGridColumns || menu.width < 2) {
    return "the frame's columns " + std::to_string(menu.left) + ".." + std::to_string(right) +
           " do not fit in 1..40";
  }
  if (menu.top < 1 || bottom > kLastQuietRow) {
    return "the frame's rows " + std::to_string(menu.top) + ".." + std::to_string(bottom) +
           " do not fit in 1..23";
  }
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    // The inside runs from left + 1 to right - 1, which is width - 1 columns: left 10 and width 8
    // leave columns 11..17, room for 7 characters.
    if (static_cast<int>(menu.items[i].size()) > menu.width - 1) {
      return "item " + std::to_string(i + 1) + " \"" + menu.items[i] +
             "\" is wider than the inside of the frame";
    }
  }
  return {};
}

}  // namespace vemko::tools
