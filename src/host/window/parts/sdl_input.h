#pragma once
// The window host's input part: the keys the player presses in the window, as the BIOS keys a PC
// keyboard gives (host/window/parts/sdl_keymap.h), and the gamepads' buttons and sticks
// (host/window/parts/sdl_gamepad.h), into the machine's BIOS keyboard buffer. The window's own keys
// (Alt+Enter, F12, ... as the settings choose them) never reach the game: they go back to the host
// as commands.

#include <optional>

#include "hardware/bios_keyboard.h"
#include "host/window/parts/sdl_gamepad.h"
#include "host/window/parts/sdl_keymap.h"

union SDL_Event;

namespace vemko::host {

class SdlInput {
 public:
  // The keyboard must outlive the part. `keys` are the window's own keys
  // (host/input/window_keys.h).
  explicit SdlInput(hw::BiosKeyboard& keyboard, WindowKeys keys = default_window_keys());

  // Turns on the events the part needs and off those that would wake a waiting check point for
  // nothing; called once the window is open.
  void start();
  // Starts the gamepads, the first time only: called once the first picture is up, so that
  // looking for them costs the start-up nothing.
  void start_gamepads() { gamepads_.start(); }
  // Takes one event at clock time now_s: a typed key goes into the BIOS buffer, a window key
  // comes back as its command; any other event is left alone (kNone).
  WindowCommand handle_event(const SDL_Event& event, double now_s);
  // Types the repeats of a held gamepad direction that are due by now_s.
  void type_repeats(double now_s) { gamepads_.type_repeats(now_s); }
  // When the part next wants the events looked at (a gamepad's repeat, a look for a pad), for a
  // wait to wake at; nothing when it waits for events alone.
  std::optional<double> next_due_s(double now_s) const { return gamepads_.next_due_s(now_s); }

 private:
  // A key typed into a full buffer is lost, as on a PC.
  void type_key(hw::BiosKey key) { keyboard_.type(key); }

  hw::BiosKeyboard& keyboard_;
  WindowKeys keys_;
  // A window key that types a character ("m" of Ctrl+M, a keypad +) comes again as text input
  // right after its key press: that text is the window's too, not the game's.
  bool text_is_the_windows_ = false;
  SdlGamepads gamepads_;
};

}  // namespace vemko::host
