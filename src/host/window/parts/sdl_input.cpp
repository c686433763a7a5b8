#include "host/window/parts/sdl_input.h"

#include <SDL2/SDL.h>

#include <utility>

namespace vemko::host {

SdlInput::SdlInput(hw::BiosKeyboard& keyboard, WindowKeys keys)
    : keyboard_(keyboard), keys_(std::move(keys)), gamepads_(keyboard) {}

void SdlInput::start() {
  SDL_StartTextInput();
  // The game has no use for the mouse or for key releases; left on, each would wake a waiting
  // check point for nothing.
  for (const Uint32 type :
       {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP,
        SDL_TEXTEDITING, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
}

WindowCommand SdlInput::handle_event(const SDL_Event& event, double now_s) {
  if (gamepads_.handle_event(event, now_s)) return WindowCommand::kNone;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      // Without the keyboard the window gets no more of a pad's releases either.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) gamepads_.release_all();
      return WindowCommand::kNone;
    case SDL_KEYDOWN: {
      const SDL_Keysym& keysym = event.key.keysym;
      const WindowCommand command = window_command_for(keysym.sym, keysym.mod, keys_);
      const bool types_text = (keysym.sym >= 32 && keysym.sym < 127) ||
                              (keysym.sym >= SDLK_KP_DIVIDE && keysym.sym <= SDLK_KP_PERIOD);
      text_is_the_windows_ = command != WindowCommand::kNone && types_text;
      if (command == WindowCommand::kNone) {
        if (auto key = bios_key_for(keysym.sym, keysym.mod, keys_)) type_key(*key);
        return WindowCommand::kNone;
      }
      // Holding a window key down does its command once.
      return event.key.repeat == 0 ? command : WindowCommand::kNone;
    }
    case SDL_TEXTINPUT:
      if (text_is_the_windows_) {
        text_is_the_windows_ = false;
        return WindowCommand::kNone;
      }
      for (const hw::BiosKey key : bios_keys_for_text(event.text.text)) type_key(key);
      return WindowCommand::kNone;
    default:
      return WindowCommand::kNone;
  }
}

}  // namespace vemko::host
