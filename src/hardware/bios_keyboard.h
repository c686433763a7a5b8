#pragma once
// The BIOS keyboard buffer in the BIOS data area, kept the way a PC BIOS keeps it.
//
//   0x41A  word  head: offset (from segment 0x40) of the next key to read
//   0x41C  word  tail: offset at which the next key typed is stored
//   0x41E..0x43D  ring of 16 words, each key's character in the low byte, scan code in the high;
//                 one slot always stays free, so it holds 15 keys at most
//   0x480  word  start offset of the ring (0x1E);  0x482  word  end offset (0x3E)
// The buffer is empty when head equals tail. A key typed into a full buffer is lost.

#include <cstdint>
#include <optional>

#include "hardware/memory.h"

namespace vemko::hw {

inline constexpr std::uint32_t kBiosDataArea = 0x400;
inline constexpr std::uint32_t kKeyboardHeadAddress = 0x41A;
inline constexpr std::uint32_t kKeyboardTailAddress = 0x41C;
inline constexpr std::uint16_t kKeyboardRingStart = 0x1E;
inline constexpr std::uint16_t kKeyboardRingEnd = 0x3E;

struct BiosKey {
  std::uint8_t character;  // 0 for an extended key
  std::uint8_t scan_code;
};

class BiosKeyboard {
 public:
  // Sets up an empty buffer in the BIOS data area.
  explicit BiosKeyboard(Memory& memory);

  // What the keyboard interrupt does with a key typed: false when the buffer was full.
  bool type(BiosKey key);
  // What INT 16h function 1 and 0 do together: the oldest key, taken out; nothing when empty.
  std::optional<BiosKey> take();
  bool empty() const;
  // How many keys wait in the buffer, 0..15.
  int count() const;

 private:
  // Head and tail as the program may have left them, kept inside the ring.
  std::uint16_t offset_at(std::uint32_t address) const;
  Memory& memory_;
};

}  // namespace vemko::hw
