/*
 * Turns changes of pad buttons and sticks into typed keys. Stick directions and the buttons marked
 * as repeating go through one KeyRepeat shared by all pads, whose later keys come out only when
 * type_repeats is called; other buttons type once as they go down.
 */
#include "host/input/gamepad_keys.h"

namespace vemko::host {

namespace {

// The repeat's inputs: a pad, then one of its buttons or its stick.
constexpr KeyRepeat::Input kStickInput = static_cast<KeyRepeat::Input>(GamepadButton::kStart) + 1;

// Pad 2 with part 3 gives 2 * 256 + 3 = 515. A part must stay below 256, or it would run into the
// pad's bits.
KeyRepeat::Input input_of(GamepadKeys::Pad pad, KeyRepeat::Input part) {
  return (static_cast<KeyRepeat::Input>(pad) << 8) | part;
}

}  // namespace

void GamepadKeys::button(Pad pad, GamepadButton button, bool down, double now_s) {
  const GamepadKey mapped = gamepad_key_for(button);
  const KeyRepeat::Input input = input_of(pad, static_cast<KeyRepeat::Input>(button));
  if (!down) {
    repeat_.release(input);
  } else if (mapped.repeats) {
    type_key(repeat_.press(input, mapped.key, now_s));
  } else {
    type_key(mapped.key);
  }
}

void GamepadKeys::stick(Pad pad, int x, int y, double now_s) {
  // A pad not seen before gets an empty entry here, so it starts with no direction held.
  std::optional<StickDirection>& held = sticks_[pad];
  const auto direction = stick_direction(x, y, held);
  if (direction == held) return;
  held = direction;
  const KeyRepeat::Input input = input_of(pad, kStickInput);
  if (direction) {
    type_key(repeat_.press(input, arrow_key(*direction), now_s));
  } else {
    repeat_.release(input);
  }
}

void GamepadKeys::remove(Pad pad) {
  sticks_.erase(pad);
  for (KeyRepeat::Input part = 0; part <= kStickInput; ++part) repeat_.release(input_of(pad, part));
}

void GamepadKeys::type_repeats(double now_s) {
  for (const hw::BiosKey key : repeat_.due(now_s)) type_key(key);
}

}  // namespace vemko::host
