// The window's keys as SDL hands them over: a window key that types a character does its
// action alone, and the text input that follows it never reaches the game.

#include "host/window/parts/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hardware/machine.h"

namespace vemko::host {
namespace {

SDL_Event key_down(SDL_Keycode keycode, std::uint16_t modifiers) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = keycode;
  event.key.keysym.mod = modifiers;
  return event;
}

SDL_Event text(const char* typed) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, typed, sizeof event.text.text - 1);
  return event;
}

TEST(SdlInputTest, TheTextOfAWindowKeyIsTheWindowsAndTheNextKeysTheGames) {
  hw::VirtualClock clock;
  hw::Machine machine{clock};
  WindowKeys keys = default_window_keys();
  keys[WindowAction::kMute] = KeyChord{"m"};  // a plain letter, as a player may choose
  SdlInput input(machine.keyboard(), keys);

  EXPECT_EQ(input.handle_event(key_down(SDLK_m, 0), 0.0), WindowCommand::kMute);
  EXPECT_EQ(input.handle_event(text("m"), 0.0), WindowCommand::kNone);
  EXPECT_EQ(input.handle_event(key_down(SDLK_KP_PLUS, KMOD_NUM), 0.0), WindowCommand::kVolumeUp);
  EXPECT_EQ(input.handle_event(text("+"), 0.0), WindowCommand::kNone);
  EXPECT_TRUE(machine.keyboard().empty()) << "a window key's text reached the game";

  // F12 (a key of no text) and then a letter: the letter's text is the game's.
  EXPECT_EQ(input.handle_event(key_down(SDLK_F12, 0), 0.0), WindowCommand::kScreenshot);
  EXPECT_EQ(input.handle_event(key_down(SDLK_a, 0), 0.0), WindowCommand::kNone);
  EXPECT_EQ(input.handle_event(text("a"), 0.0), WindowCommand::kNone);
  const auto typed = machine.keyboard().take();
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->character, 'a');
  EXPECT_TRUE(machine.keyboard().empty());
}

}  // namespace
}  // namespace vemko::host
