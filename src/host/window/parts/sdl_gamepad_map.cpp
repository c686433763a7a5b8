/*
 * Looks SDL's buttons up in one table of pairs, which both functions share, so a button without a
 * row gives neither a gamepad button nor a key.
 */
#include "host/window/parts/sdl_gamepad_map.h"

#include <array>
#include <utility>

namespace vemko::host {

namespace {

constexpr std::array<std::pair<SDL_GameControllerButton, GamepadButton>, 8> kButtons{{
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::kDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::kDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::kDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::kDpadRight},
    {SDL_CONTROLLER_BUTTON_A, GamepadButton::kA},
    {SDL_CONTROLLER_BUTTON_START, GamepadButton::kStart},
    {SDL_CONTROLLER_BUTTON_B, GamepadButton::kB},
    {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::kBack},
}};

}  // namespace

std::optional<GamepadButton> gamepad_button_of(SDL_GameControllerButton button) {
  for (const auto& [sdl, ours] : kButtons) {
    if (sdl == button) return ours;
  }
  return std::nullopt;
}

std::optional<GamepadKey> gamepad_key_for(SDL_GameControllerButton button) {
  const auto ours = gamepad_button_of(button);
  if (!ours) return std::nullopt;
  // This picks the overload that takes a GamepadButton, from host/input/gamepad_map.h, so the
  // function does not call itself.
  return gamepad_key_for(*ours);
}

}  // namespace vemko::host
