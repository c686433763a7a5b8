#pragma once
// The sound routines' part of the game's state (sound/: the Sound Blaster, samples by DMA).

#include <cstdint>

namespace vemko {

inline constexpr std::uint32_t kWaveBufferBytes = 32767;

struct SoundState {
  // Sound card base port, interrupt (never used) and 8-bit DMA channel, from BLASTER.
  std::int16_t sbBase = 0, sbIrq = 0, sbDma = 0;
  // Physical address of the 32767 bytes of samples being played; they cross no 64 KiB page.
  std::uint32_t WaveBuffer = 0;
};

}  // namespace vemko
