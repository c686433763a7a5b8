#pragma once
// Gamepads' buttons and left sticks as keys typed into the BIOS keyboard buffer, by the rules of
// host/input/gamepad_map.h, the directions repeating as held keys do (host/input/key_repeat.h): the
// part of the window's pads (SDL's) and the page's (the Gamepad API's) that is the same for both.
// Each pad is a number of the caller's; its buttons and stick are told as they change.

#include <cstdint>
#include <map>
#include <optional>

#include "hardware/bios_keyboard.h"
#include "host/input/gamepad_map.h"
#include "host/input/key_repeat.h"

namespace vemko::host {

class GamepadKeys {
 public:
  using Pad = std::uint32_t;

  // The keyboard must outlive the part.
  explicit GamepadKeys(hw::BiosKeyboard& keyboard) : keyboard_(keyboard) {}

  // A button went down or came up at clock time now_s.
  void button(Pad pad, GamepadButton button, bool down, double now_s);
  // The pad's left stick is at x, y now (host/input/gamepad_map.h's stick_direction).
  void stick(Pad pad, int x, int y, double now_s);
  // The pad is gone: whatever it held stops repeating.
  void remove(Pad pad);

  // Types the repeats of a held direction that are due by now_s.
  void type_repeats(double now_s);
  // When the next repeat is due; nothing when none is held.
  std::optional<double> next_repeat_s() const { return repeat_.next_s(); }
  // Stops any repeat, as when the window loses the keyboard.
  void release_all() { repeat_.release_all(); }

 private:
  // A key typed into a full buffer is lost, as on a PC.
  void type_key(hw::BiosKey key) { keyboard_.type(key); }

  hw::BiosKeyboard& keyboard_;
  KeyRepeat repeat_;
  std::map<Pad, std::optional<StickDirection>> sticks_;
};

}  // namespace vemko::host
