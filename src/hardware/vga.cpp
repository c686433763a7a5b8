#include "hardware/vga.h"

#include <algorithm>
#include <cmath>

#include "hardware/vga_rom.h"

namespace vemko::hw {

double next_display_frame_s(double now_s) {
  double frame = std::floor(now_s * kVgaFrameHz) + 1;
  // Rounding may put "now" a hair before the frame it sits on; the next frame is after it.
  while (frame / kVgaFrameHz <= now_s) frame += 1;
  return frame / kVgaFrameHz;
}

namespace {
// Maximum Scan Line values the BIOS sets: 2 scan lines a row in 320 x 200, 16 in the text mode.
constexpr std::uint8_t kGraphicsMaxScanLine = 0x41;
constexpr std::uint8_t kTextMaxScanLine = 0x4F;
constexpr std::uint16_t kBlankTextCell = 0x0720;  // a blank in colour 7 on 0
}  // namespace

Vga::Vga(Memory& memory, PortBus& bus) : memory_(memory) {
  ports_[0] = bus.map(
      kDacReadIndexPort, [this] { return static_cast<std::uint8_t>(dac_reading_ ? 3 : 0); },
      [this](std::uint8_t v) {
        dac_read_index_ = v;
        dac_read_component_ = 0;
        dac_reading_ = true;
      });
  ports_[1] = bus.map(
      kDacWriteIndexPort, [this] { return dac_write_index_; },
      [this](std::uint8_t v) {
        dac_write_index_ = v;
        dac_write_component_ = 0;
        dac_reading_ = false;
      });
  ports_[2] = bus.map(
      kDacDataPort, [this] { return read_dac_data(); },
      [this](std::uint8_t v) { write_dac_data(v); });
  ports_[3] = bus.map(
      kCrtcIndexPort, [this] { return crtc_index_; }, [this](std::uint8_t v) { crtc_index_ = v; });
  ports_[4] = bus.map(
      kCrtcDataPort, [this] { return crtc_register(crtc_index_); },
      [this](std::uint8_t v) {
        if (crtc_index_ < crtc_.size()) crtc_[crtc_index_] = v;
      });
  set_mode(Mode::kText80x25);
}

void Vga::set_mode(Mode mode) {
  mode_ = mode;
  crtc_.fill(0);
  if (mode == Mode::kGraphics320x200) {
    auto pixels = memory_.bytes(kGraphicsMemory, 0x10000);
    std::fill(pixels.begin(), pixels.end(), 0);
    crtc_[kCrtcMaxScanLine] = kGraphicsMaxScanLine;
  } else {
    for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
      memory_.write16(kTextMemory + 2 * cell, kBlankTextCell);
    }
    crtc_[kCrtcMaxScanLine] = kTextMaxScanLine;
  }
  load_default_palette();
  dac_write_index_ = dac_read_index_ = 0;
  dac_write_component_ = dac_read_component_ = 0;
}

std::uint8_t Vga::crtc_register(int index) const {
  return index >= 0 && index < static_cast<int>(crtc_.size()) ? crtc_[index] : 0xFF;
}

void Vga::write_dac_data(std::uint8_t value) {
  Rgb6& entry = dac_[dac_write_index_];
  const std::uint8_t six_bits = value & 0x3F;
  switch (dac_write_component_) {
    case 0:
      entry.r = six_bits;
      break;
    case 1:
      entry.g = six_bits;
      break;
    default:
      entry.b = six_bits;
      break;
  }
  if (++dac_write_component_ == 3) {
    dac_write_component_ = 0;
    ++dac_write_index_;
  }
}

std::uint8_t Vga::read_dac_data() {
  const Rgb6& entry = dac_[dac_read_index_];
  const std::uint8_t value = dac_read_component_ == 0   ? entry.r
                             : dac_read_component_ == 1 ? entry.g
                                                        : entry.b;
  if (++dac_read_component_ == 3) {
    dac_read_component_ = 0;
    ++dac_read_index_;
  }
  return value;
}

void Vga::load_default_palette() {
  const auto palette = default_palette();
  for (int i = 0; i < 256; ++i) {
    dac_[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
  }
}

}  // namespace vemko::hw
