#pragma once
// The screen routines' part of the game's state (screen/: pictures, text over pictures, menus,
// the key wait).

#include <cstdint>
#include <string>
#include <vector>

namespace vemko {

inline constexpr int kBandBufferWords = 4001;  // BandBuffer 0..4000: one 320 x 8 band and more
inline constexpr int kMenuItemEntries = 51;    // MenuItems 0..50: items 1..50, entry 0 unused

struct ScreenState {
  // Answer of the last menu: 0 for Esc, else the chosen item's number from 1.
  std::int16_t menuChoice = 0;
  // The key read by the last WaitKey: one character, or character 0 and the scan-code character.
  std::string lastKey;
  // The last byte read from a palette file; a refused read leaves it as it was.
  std::uint8_t paletteByte = 0;

  std::vector<std::int16_t> BandBuffer;  // the band behind a text row, between save and put
  std::vector<std::string> MenuItems;    // the current menu's item texts, entry i for item i
};

}  // namespace vemko
