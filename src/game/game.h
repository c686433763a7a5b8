#pragma once
// The game's state: its global variables and shared arrays, grouped by the subsystem that owns
// them, and the platform it runs on. Every routine of the game takes a Game& and leaves its
// answers here, under the names the game gives them (g.heroX, g.menuChoice, g.MapGrid).

#include <string>

#include "game/screen_state.h"
#include "game/sound_state.h"
#include "game/world_state.h"
#include "platform/platform.h"

namespace vemko {

struct Game : ScreenState, SoundState, WorldState {
  explicit Game(platform::Platform& p) : platform(p) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  platform::Platform& platform;

  // The text after the program name, as the entry forms it.
  std::string commandTail;
};

// Creates the six shared arrays in the order the entry gives: WaveBuffer, HeroFrames, TileSheet,
// BandBuffer, MenuItems, MapGrid.
void CreateSharedArrays(Game& g);

}  // namespace vemko
