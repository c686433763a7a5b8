#pragma once
// The sound card's bytes for a sample, as the game sends them: a DSP reset, the speaker on, DMA
// channel 1 programmed for `length_bytes` from physical address 0x30000, the time constant of
// 11111 Hz, and then (a step of its own, so that a benchmark can put time between them) the
// 8-bit output command with its length.

#include <cstdint>

#include "hardware/dma8237.h"
#include "hardware/port_bus.h"
#include "hardware/sound_blaster.h"

namespace vemko::bench {

inline constexpr std::uint32_t kTransferBuffer = 0x30000;  // 0x3000:0000, page 3

inline void prepare_transfer(hw::PortBus& bus, int length_bytes) {
  const auto out = [&bus](std::uint16_t port, int value) {
    bus.out(port, static_cast<std::uint8_t>(value));
  };
  const int n = length_bytes - 1;
  const std::uint16_t dsp = hw::kSbDefaultBase + hw::kSbDspWritePort;
  out(hw::kSbDefaultBase + hw::kSbDspResetPort, 1);
  out(hw::kSbDefaultBase + hw::kSbDspResetPort, 0);
  out(dsp, hw::kDspSpeakerOn);
  out(hw::kDmaSingleMaskPort, 5);
  out(hw::kDmaClearFlipFlopPort, 0);
  out(hw::kDmaModePort, 0x49);
  out(0x02, kTransferBuffer & 0xFF);
  out(0x02, (kTransferBuffer >> 8) & 0xFF);
  out(0x83, kTransferBuffer >> 16);
  out(0x03, n & 0xFF);
  out(0x03, n >> 8);
  out(hw::kDmaSingleMaskPort, 1);
  out(dsp, hw::kDspSetTimeConstant);
  out(dsp, 0xA6);
}

inline void start_output(hw::PortBus& bus, int length_bytes) {
  const int n = length_bytes - 1;
  const std::uint16_t dsp = hw::kSbDefaultBase + hw::kSbDspWritePort;
  for (int b : {int{hw::kDspDmaOutput8}, n & 0xFF, n >> 8})
    bus.out(dsp, static_cast<std::uint8_t>(b));
}

}  // namespace vemko::bench
