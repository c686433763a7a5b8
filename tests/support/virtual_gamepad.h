#pragma once
// A game controller that SDL drives like a real one, plugged in for as long as the object lives.
// SDL's joystick subsystem must be running (the gamepad part starts it).

#include <SDL2/SDL.h>

namespace vemko::testing {

class VirtualGamepad {
 public:
  VirtualGamepad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    device_index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (device_index_ >= 0) joystick_ = SDL_JoystickOpen(device_index_);
  }
  ~VirtualGamepad() { unplug(); }
  VirtualGamepad(const VirtualGamepad&) = delete;
  VirtualGamepad& operator=(const VirtualGamepad&) = delete;

  // Whether it was plugged in.
  bool ok() const { return joystick_ != nullptr; }
  // Pulls it out now.
  void unplug() {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    if (device_index_ >= 0) SDL_JoystickDetachVirtual(device_index_);
    device_index_ = -1;
  }
  // Holds a button down or lets it go; SDL sees it at its next event pump.
  void set_button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void set_axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }

 private:
  int device_index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace vemko::testing
