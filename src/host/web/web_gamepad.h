#pragma once
// The page's gamepads, through the browser's Gamepad API (its standard mapping): their buttons
// and left stick as the keys the window's pads give (host/input/gamepad_keys.h), directions
// repeating as the window's do. The API has no events for buttons, only the pads' state when asked:
// while a pad is plugged in the page looks at it every 16 ms (next_due_s); with none, a wait sleeps
// until the page says one came.

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "hardware/bios_keyboard.h"
#include "host/input/gamepad_keys.h"

namespace vemko::host::web {

// How often the pads are looked at while one is plugged in: about a display frame.
inline constexpr double kPadPollPeriod_s = 0.016;

class WebGamepads {
 public:
  // The keyboard must outlive the part.
  explicit WebGamepads(hw::BiosKeyboard& keyboard) : keys_(keyboard) {}

  // Looks at the pads at clock time now_s: their changes and the repeats due become keys.
  void poll(double now_s);
  // When the part next wants to look; nothing with no pad plugged in and no repeat held.
  std::optional<double> next_due_s(double now_s) const;

 private:
  struct PadState {
    std::uint32_t buttons = 0;  // bit n: GamepadButton n is down
    int x = 0;
    int y = 0;
  };

  GamepadKeys keys_;
  std::map<GamepadKeys::Pad, PadState> pads_;
};

}  // namespace vemko::host::web
