#pragma once
// A sound that keeps the machine's audio mixer busy: the Sound Blaster playing an 8-bit transfer at
// 8000 Hz from 0x30000 (of 4 seconds, unless fewer bytes are asked), started as the game starts
// one. On a clock that stands still it sounds for as long as the test runs.

#include <cstdint>

#include "hardware/dma8237.h"
#include "hardware/machine.h"
#include "hardware/sound_blaster.h"

namespace vemko::testing {

inline void start_sound_transfer(hw::Machine& machine, int bytes = 32767) {
  for (int k = 0; k < bytes; ++k)
    machine.memory().write8(0x30000 + static_cast<std::uint32_t>(k), 200);
  auto& bus = machine.ports();
  const int n = bytes - 1;
  bus.out(hw::kDmaSingleMaskPort, 5);
  bus.out(hw::kDmaClearFlipFlopPort, 0);
  bus.out(hw::kDmaModePort, 0x49);
  bus.out(0x02, 0x00);
  bus.out(0x02, 0x00);
  bus.out(0x83, 0x03);
  bus.out(0x03, static_cast<std::uint8_t>(n & 0xFF));
  bus.out(0x03, static_cast<std::uint8_t>(n >> 8));
  bus.out(hw::kDmaSingleMaskPort, 1);
  for (int b : {int{hw::kDspSpeakerOn}, int{hw::kDspSetTimeConstant}, 131, int{hw::kDspDmaOutput8},
                n & 0xFF, n >> 8})
    bus.out(hw::kSbDefaultBase + hw::kSbDspWritePort, static_cast<std::uint8_t>(b));
}

}  // namespace vemko::testing
