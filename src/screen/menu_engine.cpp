#include "screen/menu_engine.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "screen/key_strings.h"
#include "screen/text_over_pictures.h"
#include "screen/wait_key.h"

namespace vemko {

namespace {
constexpr int kMenuFile = 1;
constexpr std::int16_t kMostItems = 50;  // MenuItems holds items 1..50; entry 0 is never used

// a + b as the game's 16-bit integers have it: nothing when the sum overflows.
std::optional<std::int16_t> Sum16(int a, int b) {
  const int sum = a + b;
  if (sum < std::numeric_limits<std::int16_t>::min() ||
      sum > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(sum);
}
}  // namespace

void RunMenu(Game& g, const std::string& name) {
  auto& p = g.platform;
  std::int16_t itemCount = 0, menuLeft = 0, menuTop = 0, menuWidth = 0;
  std::int16_t frameColour = 0, itemColour = 0, selectedColour = 0;

  p.files().open("data\\menus\\menu." + name, kMenuFile, platform::FileMode::kText);
  for (std::int16_t* number :
       {&itemCount, &menuLeft, &menuTop, &menuWidth, &frameColour, &itemColour, &selectedColour}) {
    p.files().read_number(kMenuFile, *number);
  }
  // A menu of more than 50 items is cut to its first 50: MenuItems has no room for more.
  itemCount = std::min(itemCount, kMostItems);
  for (int i = 1; i <= itemCount; ++i) p.files().read_text(kMenuFile, g.MenuItems[i]);
  p.files().close(kMenuFile);

  // With 16-bit overflow in its edges the frame cannot be worked out, and is not drawn.
  const auto right = Sum16(menuLeft, menuWidth);
  auto bottom = Sum16(menuTop, itemCount);
  if (bottom) bottom = Sum16(*bottom, 1);
  if (right && bottom) DrawBoxFrame(g, menuLeft, menuTop, *right, *bottom, frameColour);

  int selection = 1;
  for (;;) {
    for (int i = 1; i <= itemCount; ++i) {
      p.display().set_text_position(menuTop + i, menuLeft + 1);
      p.display().set_text_colour(i == selection ? selectedColour : itemColour);
      p.display().print_line(g.MenuItems[i]);
    }
    WaitKey(g);
    if (g.lastKey == kUpKey) {
      if (selection > 1) --selection;  // no wrap-around at either end
    } else if (g.lastKey == kDownKey) {
      if (selection < itemCount) ++selection;
    } else if (g.lastKey == kEnterKey) {
      g.menuChoice = static_cast<std::int16_t>(selection);
      return;
    } else if (g.lastKey == kEscKey) {
      g.menuChoice = 0;
      return;
    }
  }
}

}  // namespace vemko
