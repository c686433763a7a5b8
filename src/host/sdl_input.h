#pragma once
// The window host's input part: the keys the player presses in the window, as the BIOS keys a PC
// keyboard gives (host/sdl_keymap.h), into the machine's BIOS keyboard buffer. The window's own
// keys (Alt+Enter, F12) never reach the game: they go back to the host as commands.

#include "hardware/bios_keyboard.h"
#include "host/sdl_keymap.h"

union SDL_Event;

namespace vemko::host {

class SdlInput {
 public:
  // The keyboard must outlive the part.
  explicit SdlInput(hw::BiosKeyboard& keyboard);

  // Turns on the events the part needs and off those that would wake a waiting check point for
  // nothing; called once the window is open.
  void start();
  // Takes one event: a typed key goes into the BIOS buffer, a window key comes back as its
  // command; any other event is left alone (kNone).
  WindowCommand handle_event(const SDL_Event& event);

 private:
  // A key typed into a full buffer is lost, as on a PC.
  void type_key(hw::BiosKey key) { keyboard_.type(key); }

  hw::BiosKeyboard& keyboard_;
};

}  // namespace vemko::host
