#pragma once
// SDL's game controller buttons as the gamepad buttons of host/input/gamepad_map.h, which says what
// each means to the game.

#include <SDL2/SDL_gamecontroller.h>

#include <optional>

#include "host/input/gamepad_map.h"

namespace vemko::host {

// The button of a game controller button; nothing for the buttons the game has no use for.
std::optional<GamepadButton> gamepad_button_of(SDL_GameControllerButton button);
// The key of a game controller button; nothing for the buttons the game has no use for.
std::optional<GamepadKey> gamepad_key_for(SDL_GameControllerButton button);

}  // namespace vemko::host
