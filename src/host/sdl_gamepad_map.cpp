#include "host/sdl_gamepad_map.h"

#include <array>
#include <cstdlib>

#include "host/key_names.h"

namespace vemko::host {

namespace {

struct NamedButton {
  SDL_GameControllerButton button;
  const char* name;  // as key_names knows it
  bool repeats;
};

constexpr std::array<NamedButton, 8> kButtons{{
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up", true},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down", true},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left", true},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right", true},
    {SDL_CONTROLLER_BUTTON_A, "Enter", false},
    {SDL_CONTROLLER_BUTTON_START, "Enter", false},
    {SDL_CONTROLLER_BUTTON_B, "Esc", false},
    {SDL_CONTROLLER_BUTTON_BACK, "Esc", false},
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

std::optional<GamepadKey> gamepad_key_for(SDL_GameControllerButton button) {
  for (const auto& named : kButtons) {
    if (named.button == button) {
      if (auto key = key_from_name(named.name)) return GamepadKey{*key, named.repeats};
    }
  }
  return std::nullopt;
}

std::optional<StickDirection> stick_direction(int x, int y, std::optional<StickDirection> before) {
  const int along_x = std::abs(x);
  const int along_y = std::abs(y);
  if (before && pushed(x, y, *before) >= kStickRelease) {
    const int held = horizontal(*before) ? along_x : along_y;
    const int other = horizontal(*before) ? along_y : along_x;
    if (!(other > held && other >= kStickPush)) return before;
  }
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
