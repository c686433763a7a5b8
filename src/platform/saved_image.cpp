/*
 * Copies pixel rectangles between graphics memory and the game's word arrays. Both directions
 * check the screen bounds and the room in the array before their first write, so a refused call
 * changes nothing. put_image takes its size from the two header words that save_rectangle stores.
 */
#include "platform/saved_image.h"

#include <algorithm>

#include "hardware/memory.h"
#include "hardware/vga.h"
#include "platform/word_bytes.h"

namespace vemko::platform {

namespace {
bool on_screen(int x, int y) {
  return x >= 0 && x < hw::kGraphicsWidth && y >= 0 && y < hw::kGraphicsHeight;
}
std::uint32_t pixel_address(int x, int y) {
  return hw::kGraphicsMemory + static_cast<std::uint32_t>(y * hw::kGraphicsWidth + x);
}
}  // namespace

bool save_rectangle(const hw::Memory& memory, int x1, int y1, int x2, int y2,
                    std::span<std::int16_t> array, int element) {
  if (!on_screen(x1, y1) || !on_screen(x2, y2)) return false;
  // The corners may come in either order and both belong to the image: x1 = 10, x2 = 3 gives left
  // 3, width 8.
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  if (element < 0 ||
      static_cast<std::size_t>(element) + saved_image_words(width, height) > array.size()) {
    return false;
  }
  auto image = array.subspan(static_cast<std::size_t>(element));
  image[0] = static_cast<std::int16_t>(width * 8);
  image[1] = static_cast<std::int16_t>(height);
  auto pixels = image.subspan(2);
  std::size_t i = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x)
      set_word_byte(pixels, i++, memory.read8(pixel_address(x, y)));
  }
  return true;
}

bool put_image(hw::Memory& memory, int x, int y, std::span<const std::int16_t> array, int element,
               PutAction action) {
  // The two header words must lie inside the array before they are read.
  if (element < 0 || static_cast<std::size_t>(element) + 2 > array.size()) return false;
  auto image = array.subspan(static_cast<std::size_t>(element));
  // Read as unsigned, a header word with its top bit set becomes a size too large for the screen
  // check, not a negative one.
  const int width = static_cast<std::uint16_t>(image[0]) / 8;
  const int height = static_cast<std::uint16_t>(image[1]);
  // A width word below 8 also divides down to 0.
  if (width == 0 || height == 0) return false;
  if (!on_screen(x, y) || !on_screen(x + width - 1, y + height - 1)) return false;
  if (saved_image_words(width, height) > image.size()) return false;
  auto pixels = image.subspan(2);
  std::size_t i = 0;
  for (int row = y; row < y + height; ++row) {
    auto line = memory.bytes(pixel_address(x, row), static_cast<std::size_t>(width));
    for (int col = 0; col < width; ++col) {
      const std::uint8_t p = word_byte(pixels, i++);
      // With OR, an image pixel of 0 leaves the screen pixel as it was.
      line[col] = action == PutAction::kOr ? static_cast<std::uint8_t>(line[col] | p) : p;
    }
  }
  return true;
}

}  // namespace vemko::platform
