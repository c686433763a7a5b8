#pragma once
// Long random key scripts for soak runs over the demo content, the same script for the same seed
// on every machine.
//
// The script plays the game as a restless player would:
//   1. the logo, the copyright and the title picture, one Enter each, then New Game;
//   2. walks in straight runs of 1 to 20 steps in a random direction, so the hero crosses many
//      map screens;
//   3. now and then Esc and the pause menu: the save screen and a slot, the credits, CD music
//      on, CD music off, back; rarely its quit, after which the main menu's load-game screen and
//      options (credits, about) may be visited before the next New Game;
//   4. now and then 31 s without a key, in the world or in a menu: the idle shake starts after
//      30 s and the Space that follows is the shake's key, which the game throws away;
//   5. at the end a shot named "world" of the last map screen, the pause menu's quit, the main
//      menu's quit, a shot named "closing" of the closing screen, and its key.
// Menus are answered by moving the highlight from item 1 with Up and Down, sometimes after a few
// keys that change nothing (Up on the first item, Left, Right), so the script has to know how
// many items each menu has: SoakMenus, whose defaults are the demo content's.

#include <cstdint>
#include <string>

namespace vemko::tools {

// The item counts of the menus the script answers.
struct SoakMenus {
  int main_items = 4;     // "001": New Game, Load Game, Options, Quit
  int options_items = 3;  // "002": Credits, About, Back
  int slot_items = 7;     // "003": six slots and Back
  int pause_items = 7;    // "004": Save, Credits, Back, CD on, CD off, Continue, Quit
};

// The keys of the fixed start (three pictures and New Game) and of the fixed end (the pause
// menu's quit, item 7; the main menu's quit, item 4; the closing screen's key).
constexpr std::int64_t kSoakStartKeys = 4;
constexpr std::int64_t kSoakEndKeys = 13;
// The fewest keys a soak script can have: the start and the end with nothing between.
constexpr std::int64_t kSoakMinimumKeys = kSoakStartKeys + kSoakEndKeys;

// A key script of exactly `key_count` keys drawn from `seed`; empty when key_count is below
// kSoakMinimumKeys or a menu has too few items for the game's choices (main 4, options 3, slots
// and pause 7).
std::string soak_script(std::int64_t key_count, std::uint64_t seed, const SoakMenus& menus = {});

}  // namespace vemko::tools
