#pragma once
// The VGA adapter, in the two modes the game uses.
//
// Ports
//   0x3C7  W  DAC read index: the entry that the next reads of 0x3C9 give
//          R  DAC state: 3 after a read index was set, 0 after a write index
//   0x3C8  W  DAC write index: the entry that the next writes to 0x3C9 set
//          R  the current write index
//   0x3C9  W  DAC data: red, green, blue of the entry in turn; after blue the index steps on.
//             Only the low 6 bits of a value are kept.
//          R  the same for reading
//   0x3D4  RW CRT controller index
//   0x3D5  RW CRT controller data of the selected register (0x00..0x18; others read 0xFF)
// CRT controller registers that the display shows
//   8  Preset Row Scan: bits 0-4 the scan line at which display starts, bits 5-6 byte panning
//   9  Maximum Scan Line: bits 0-4 scan lines a row less one, bit 7 scan doubling
// Memory
//   0xA0000  graphics mode: 64000 bytes, pixel (x, y) at 320 * y + x
//   0xB8000  text mode: 80 x 25 cells of character byte then attribute byte
//            (bits 0-3 foreground, 4-6 background, 7 blink)

#include <array>
#include <cstdint>

#include "hardware/memory.h"
#include "hardware/port_bus.h"

namespace vemko::hw {

inline constexpr std::uint32_t kGraphicsMemory = 0xA0000;
inline constexpr int kGraphicsWidth = 320;
inline constexpr int kGraphicsHeight = 200;
inline constexpr std::uint32_t kGraphicsMemoryBytes = kGraphicsWidth * kGraphicsHeight;
inline constexpr std::uint32_t kTextMemory = 0xB8000;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
// The 320 x 200 mode's refresh rate.
inline constexpr double kVgaFrameHz = 70.086;
// The start of the first display frame after `now_s`: frames are whole periods since switch-on.
double next_display_frame_s(double now_s);

inline constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t kDacDataPort = 0x3C9;
inline constexpr std::uint16_t kCrtcIndexPort = 0x3D4;
inline constexpr std::uint16_t kCrtcDataPort = 0x3D5;
inline constexpr std::uint8_t kCrtcPresetRowScan = 8;
inline constexpr std::uint8_t kCrtcMaxScanLine = 9;

struct Rgb6 {
  std::uint8_t r, g, b;  // 0..63 each
};

class Vga {
 public:
  enum class Mode { kText80x25, kGraphics320x200 };

  Vga(Memory& memory, PortBus& bus);

  // What the BIOS mode set does: clears the mode's memory, loads the default palette and the
  // mode's CRT controller values. Starts in the text mode, as a PC does.
  void set_mode(Mode mode);
  Mode mode() const { return mode_; }

  Rgb6 dac_entry(int index) const { return dac_[index & 0xFF]; }
  std::uint8_t crtc_register(int index) const;

  // Register 8's fields.
  int preset_row_scan() const { return crtc_[kCrtcPresetRowScan] & 0x1F; }
  int byte_panning() const { return (crtc_[kCrtcPresetRowScan] >> 5) & 0x03; }

 private:
  void write_dac_data(std::uint8_t value);
  std::uint8_t read_dac_data();
  void load_default_palette();

  Memory& memory_;
  Mode mode_ = Mode::kText80x25;
  std::array<Rgb6, 256> dac_{};
  std::uint8_t dac_write_index_ = 0;
  std::uint8_t dac_read_index_ = 0;
  int dac_write_component_ = 0;
  int dac_read_component_ = 0;
  bool dac_reading_ = false;
  std::uint8_t crtc_index_ = 0;
  std::array<std::uint8_t, 0x19> crtc_{};
  std::array<PortBus::Mapping, 5> ports_;
};

}  // namespace vemko::hw
