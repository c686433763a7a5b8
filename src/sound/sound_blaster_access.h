#pragma once
// The game's side of the Sound Blaster: its settings from BLASTER, and the small routines that
// talk to the DSP and the mixer through single-byte port reads and writes.
//
// Ports, from sbBase: +4 mixer index, +5 mixer data, +6 DSP reset, +10 DSP read data, +12 DSP
// write (read: bit 7 set = busy), +14 DSP read-buffer status (bit 7 set = a byte waits).
//
// A base below 0x100 is no card: those ports are the system board's own (the DMA controller at
// 0x00..0x0F first of all, where a BLASTER without an A entry would send the DSP's bytes), so
// these routines leave them alone. ResetDsp then answers false, MasterVolume's read-back leaves
// the levels as they were, and nothing else happens.

#include <cstdint>

#include "game/game.h"

namespace vemko {

// How often WriteDsp reads the write port for a ready DSP before it gives the byte up: about a
// millisecond of the card's bus, far longer than a working DSP is ever busy.
inline constexpr int kDspWriteTries = 1000;

// Whether sbBase can be a card's at all (0x100 or above).
bool CardBaseUsable(const Game& g);

// Reads BLASTER into sbBase (A, up to three hex digits), sbIrq (I, one digit) and sbDma (D, one
// digit). Ends the program through ExitScreen, before any card access, when BLASTER is missing
// or empty. Called once by InitGame.
void ReadBlasterSettings(Game& g);

// Resets the DSP and says whether it answered 0xAA with a byte waiting.
bool ResetDsp(Game& g);

// Waits until the DSP can take a byte and writes the low 8 bits of `value` to it.
void WriteDsp(Game& g, std::int16_t value);

// Speaker on (flag non-zero) or off (flag zero).
void SetSpeaker(Game& g, std::int16_t flag);

// The mixer's CD audio levels (register 0x28), left in the high nibble. Levels are not masked.
void SetCdVolume(Game& g, std::int16_t left, std::int16_t right);

// The mixer's master levels (register 0x22): set from left and right when readBack is zero, read
// back into them when it is not.
void MasterVolume(Game& g, std::int16_t& left, std::int16_t& right, std::int16_t readBack);

}  // namespace vemko
