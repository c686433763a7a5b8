#pragma once
// A row of the 80 x 25 text mode's screen as its characters, read from the text buffer.

#include <string>

#include "hardware/memory.h"
#include "hardware/vga.h"

namespace vemko::testing {

// Row 1..25; with `cut`, its trailing blanks are cut.
inline std::string TextRow(const hw::Memory& memory, int row, bool cut = true) {
  std::string s;
  for (int c = 0; c < hw::kTextColumns; ++c)
    s += static_cast<char>(memory.read8(hw::kTextMemory + 2 * (hw::kTextColumns * (row - 1) + c)));
  while (cut && !s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace vemko::testing
