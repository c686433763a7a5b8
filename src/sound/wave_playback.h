#pragma once
// Short digitised sounds: a WAV file's samples into WaveBuffer, played by one single-cycle DMA
// transfer to the DSP while the program goes on. Nothing waits for the end of a sound; the next
// one resets the DSP, which cuts the last one off, before the buffer is refilled.
//
// A file's header is not looked at: its samples are taken to be unsigned 8-bit mono at 11025 Hz
// from byte offset 44 on, and its last 700 bytes are never played. The played length L is the
// file length - 44 - 700, at most 32767 (WaveBuffer's size). A file of 744 bytes or fewer, or one
// that cannot be opened, plays nothing.

#include <cstdint>
#include <string>

#include "game/game.h"

namespace vemko {

// Plays data\wavs\<name>.WAV and returns at once; file number 1 is closed again on return.
// Called by the title sequence.
void PlayWave(Game& g, const std::string& name);

// Programs DMA channel sbDma for `length` bytes from segment:offset and starts the DSP's 8-bit
// single-cycle output of them at `rate` Hz. A channel outside 0..3 gets the line "DMA channels
// 0-3 only are supported." and nothing reaches the controller or the card. Called by PlayWave.
void StartDmaPlayback(Game& g, std::uint16_t segment, std::uint16_t offset, std::int16_t length,
                      std::int16_t rate);

}  // namespace vemko
