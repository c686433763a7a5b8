#pragma once
// What a gamepad's buttons and left stick mean to the game, as the keys of a PC keyboard: the
// D-pad and the left stick are the arrow keys, A and Start are Enter, B and Back are Esc. Only the
// directions repeat while held (host/input/key_repeat.h); a held A types one Enter, so that holding
// it never runs through a menu and the screen after it. The window's pads (SDL's game controllers)
// and the page's (the browser's Gamepad API, standard mapping) both name their buttons so.

#include <optional>

#include "hardware/bios_keyboard.h"

namespace vemko::host {

// The buttons the game has a use for.
enum class GamepadButton { kDpadUp, kDpadDown, kDpadLeft, kDpadRight, kA, kB, kBack, kStart };

struct GamepadKey {
  hw::BiosKey key;
  bool repeats;  // typed again while held, as a held key is
};

GamepadKey gamepad_key_for(GamepadButton button);

enum class StickDirection { kUp, kDown, kLeft, kRight };

// How far the stick must be pushed (of 32767) to count as an arrow, and how far back it must come
// before it no longer does: the gap keeps a stick held near the edge from typing again and again.
inline constexpr int kStickPush = 16384;
inline constexpr int kStickRelease = 8192;

// Where the left stick points, from its axes (x grows to the right, y downwards, -32767..32767)
// and the direction it pointed before:
//  1. The direction held before stays while the stick is still at least kStickRelease that way,
//     unless the other axis is pushed both further and past kStickPush.
//  2. Otherwise the axis pushed further decides, once it is past kStickPush; within it, nothing.
std::optional<StickDirection> stick_direction(int x, int y, std::optional<StickDirection> before);

// The arrow key of a direction.
hw::BiosKey arrow_key(StickDirection direction);

}  // namespace vemko::host
