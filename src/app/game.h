#pragma once
// The game's state: its global variables and shared arrays, and the platform it runs on.
// Every routine of the game takes a Game& and leaves its answers here.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vemko {

struct Game {
  explicit Game(platform::Platform& p) : platform(p) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  platform::Platform& platform;

  // Hero's cell on the current map screen (column 0..19, row 0..11) and before the current key.
  std::int16_t heroX = 0, heroY = 0;
  std::int16_t prevX = 0, prevY = 0;
  // The map screen's place in the world, 0..9 each; worldY grows upwards. Never reset.
  std::int16_t worldX = 0, worldY = 0;
  // Hero frame toggles: moves to the left (0 or 1) and to the right (0 or 2).
  std::int16_t leftStep = 0, rightStep = 0;
  // Answer of the last menu: 0 for Esc, else the chosen item's number from 1.
  std::int16_t menuChoice = 0;
  // The key read by the last WaitKey: one character, or character 0 and the scan-code character.
  std::string lastKey;
  // Sound card base port, interrupt (never used) and 8-bit DMA channel.
  std::int16_t sbBase = 0, sbIrq = 0, sbDma = 0;
  // The last byte read from a palette file; a refused read leaves it as it was.
  std::uint8_t paletteByte = 0;
  // The text after the program name, as the entry forms it.
  std::string commandTail;

  // Shared arrays, created by the program entry in this order and never resized.
  std::uint32_t WaveBuffer = 0;          // physical address of 32767 bytes of samples
  std::vector<std::int16_t> HeroFrames;  // 0..768: three 16 x 16 hero frames
  std::vector<std::int16_t> TileSheet;   // 0..20000: the tile images
  std::vector<std::int16_t> BandBuffer;  // 0..4000: one saved 320 x 8 screen band
  std::vector<std::string> MenuItems;    // 0..50: menu item texts
  std::vector<std::int16_t> MapGrid;     // x 0..20, y 0..13: element x + 21 * y
};

inline constexpr std::uint32_t kWaveBufferBytes = 32767;
inline constexpr int kMapGridColumns = 21;

// Creates the six shared arrays in the order the entry gives.
void CreateSharedArrays(Game& g);

}  // namespace vemko
