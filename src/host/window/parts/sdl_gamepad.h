#pragma once
// The window's gamepads, through SDL's game controller API: their buttons and left stick as the
// keys of host/input/gamepad_map.h, into the BIOS keyboard buffer, the directions repeating as held
// keys do (host/input/gamepad_keys.h). Pads come and go while the game runs: each is opened when
// SDL says it was plugged in (also for those plugged in already when the part starts) and closed
// when it is pulled out, and whatever it held stops repeating.
//
// SDL's game controller subsystem is started only when start() is called, after the first
// picture, so it costs the start-up nothing; a machine without it simply has no gamepads.
// SDL notices a pad plugged in only when it is asked for events, so while none is there a wait
// wakes once a second to let it look (next_due_s). While a pad is plugged in, SDL wakes every
// millisecond during a wait to read it.

#include <SDL2/SDL_gamecontroller.h>

#include <map>
#include <memory>
#include <optional>

#include "hardware/bios_keyboard.h"
#include "host/input/gamepad_keys.h"

union SDL_Event;

namespace vemko::host {

// How often a wait without a pad wakes to let SDL see one plugged in.
inline constexpr double kPadLookPeriod_s = 1.0;

class SdlGamepads {
 public:
  // The keyboard must outlive the part.
  explicit SdlGamepads(hw::BiosKeyboard& keyboard);
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Starts SDL's game controller subsystem, the first time only; false when it is not there.
  bool start();
  // Takes one event at clock time now_s: true when it was a gamepad's.
  bool handle_event(const SDL_Event& event, double now_s);
  // Types the repeats of a held direction that are due by now_s.
  void type_repeats(double now_s);
  // When the next repeat is due; nothing when none is held.
  std::optional<double> next_repeat_s() const { return keys_.next_repeat_s(); }
  // When the part next wants the events looked at, from now_s: the next repeat, or, with no pad
  // plugged in, the next look for one; nothing when the part is not running.
  std::optional<double> next_due_s(double now_s) const;
  // Stops any repeat, as when the window loses the keyboard.
  void release_all() { keys_.release_all(); }
  // How many pads are open.
  int count() const { return static_cast<int>(pads_.size()); }

 private:
  struct Closer {
    void operator()(SDL_GameController* controller) const;
  };
  struct Pad {
    std::unique_ptr<SDL_GameController, Closer> controller;
    int stick_x = 0;
    int stick_y = 0;
  };

  void add(int device_index);
  void remove(SDL_JoystickID id);
  void button(SDL_JoystickID id, SDL_GameControllerButton button, bool down, double now_s);
  void axis(SDL_JoystickID id, SDL_GameControllerAxis axis, int value, double now_s);

  bool started_ = false;
  bool tried_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
  GamepadKeys keys_;
};

}  // namespace vemko::host
