/*
 * Turns SDL's controller events into button and stick calls on keys_, which types the keys and
 * keeps the repeats. A pad enters pads_ when its added event opens it, and later events find it
 * there by SDL's instance id. Events for a pad that is not in the map change nothing, yet
 * handle_event still claims them, so the caller looks no further.
 */
#include "host/window/parts/sdl_gamepad.h"

#include <SDL2/SDL.h>

#include "host/window/parts/sdl_gamepad_map.h"

namespace vemko::host {

namespace {

GamepadKeys::Pad pad_of(SDL_JoystickID id) { return static_cast<std::uint32_t>(id); }

}  // namespace

void SdlGamepads::Closer::operator()(SDL_GameController* controller) const {
  SDL_GameControllerClose(controller);
}

SdlGamepads::SdlGamepads(hw::BiosKeyboard& keyboard) : keys_(keyboard) {}

// The pads are closed here, before the subsystem quits: left to the member's own destruction, they
// would be closed after it.
SdlGamepads::~SdlGamepads() {
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::start() {
  if (!tried_) {
    // Set before the attempt, so a failed start is not tried again and later calls return the same
    // false.
    tried_ = true;
    // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED events, like those plugged in
    // later.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  return started_;
}

bool SdlGamepads::handle_event(const SDL_Event& event, double now_s) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added pad, `which` is a device index; in the other events it is the instance id.
      add(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      remove(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      button(event.cbutton.which, static_cast<SDL_GameControllerButton>(event.cbutton.button),
             event.type == SDL_CONTROLLERBUTTONDOWN, now_s);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      axis(event.caxis.which, static_cast<SDL_GameControllerAxis>(event.caxis.axis),
           event.caxis.value, now_s);
      return true;
    default:
      return false;
  }
}

void SdlGamepads::add(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // The same pad may be announced twice (at the start and by its own event): keep the first.
  if (pads_.count(id) != 0) {
    // SDL counts the opens of a controller, so this gives back only the second one and the first
    // handle stays good.
    SDL_GameControllerClose(controller);
    return;
  }
  pads_[id].controller.reset(controller);
}

void SdlGamepads::remove(SDL_JoystickID id) {
  // Erasing closes the controller through Closer.
  if (pads_.erase(id) == 0) return;
  keys_.remove(pad_of(id));
}

void SdlGamepads::button(SDL_JoystickID id, SDL_GameControllerButton button, bool down,
                         double now_s) {
  if (pads_.count(id) == 0) return;
  if (const auto ours = gamepad_button_of(button)) keys_.button(pad_of(id), *ours, down, now_s);
}

void SdlGamepads::axis(SDL_JoystickID id, SDL_GameControllerAxis axis, int value, double now_s) {
  const auto found = pads_.find(id);
  if (found == pads_.end()) return;
  Pad& pad = found->second;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    pad.stick_x = value;
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    pad.stick_y = value;
  } else {
    return;
  }
  // SDL reports one axis an event, so the other comes from the pad's last value: X 20000, then Y
  // -5000, passes (20000, -5000).
  keys_.stick(pad_of(id), pad.stick_x, pad.stick_y, now_s);
}

std::optional<double> SdlGamepads::next_due_s(double now_s) const {
  if (!started_) return std::nullopt;
  if (pads_.empty()) return now_s + kPadLookPeriod_s;
  return keys_.next_repeat_s();
}

void SdlGamepads::type_repeats(double now_s) { keys_.type_repeats(now_s); }

}  // namespace vemko::host
