/*
 * Maps gamepad buttons and stick positions to BIOS keys by way of key names: a button or direction
 * indexes a small table of names, and key_from_name supplies the character and scan code. No state
 * is kept between calls; the caller hands the last stick direction back in, and that is what gives
 * the stick its hysteresis.
 */
#include "host/input/gamepad_map.h"

#include <array>
#include <cstdlib>

#include "host/input/key_names.h"

namespace vemko::host {

namespace {

struct NamedButton {
  const char* name;  // as key_names knows it
  bool repeats;
};

// In the order of GamepadButton.
constexpr std::array<NamedButton, 8> kButtons{{
    {"Up", true},
    {"Down", true},
    {"Left", true},
    {"Right", true},
    {"Enter", false},
    {"Esc", false},
    {"Esc", false},
    {"Enter", false},
}};

bool horizontal(StickDirection direction) {
  return direction == StickDirection::kLeft || direction == StickDirection::kRight;
}

// How far the stick is pushed the given way (negative when it is pushed the other way).
int pushed(int x, int y, StickDirection direction) {
  switch (direction) {
    case StickDirection::kUp:
      return -y;
    case StickDirection::kDown:
      return y;
    case StickDirection::kLeft:
      return -x;
    case StickDirection::kRight:
      return x;
  }
  return 0;
}

}  // namespace

GamepadKey gamepad_key_for(GamepadButton button) {
  const NamedButton& named = kButtons[static_cast<std::size_t>(button)];
  // Dereferenced without a check, so a name put in kButtons must be one that key_from_name knows.
  return {*key_from_name(named.name), named.repeats};
}

std::optional<StickDirection> stick_direction(int x, int y, std::optional<StickDirection> before) {
  const int along_x = std::abs(x);
  const int along_y = std::abs(y);
  if (before && pushed(x, y, *before) >= kStickRelease) {
    const int held = horizontal(*before) ? along_x : along_y;
    const int other = horizontal(*before) ? along_y : along_x;
    // Holding right at x = 9000, y = 12000 stays right; at y = 17000 the other axis is both larger
    // and past 16384, so the code below picks down.
    if (!(other > held && other >= kStickPush)) return before;
  }
  // A tie goes to the x axis: (20000, 20000) with nothing held before gives right.
  if (along_x >= along_y && along_x >= kStickPush) {
    return x < 0 ? StickDirection::kLeft : StickDirection::kRight;
  }
  if (along_y > along_x && along_y >= kStickPush) {
    return y < 0 ? StickDirection::kUp : StickDirection::kDown;
  }
  return std::nullopt;
}

hw::BiosKey arrow_key(StickDirection direction) {
  constexpr std::array<const char*, 4> kNames{"Up", "Down", "Left", "Right"};
  return *key_from_name(kNames[static_cast<std::size_t>(direction)]);
}

}  // namespace vemko::host
