/*
 * Queues typed keys in a ring that lies in the machine's memory, where the running program can
 * read and change it too. The object therefore keeps no positions of its own: type stores at the
 * tail, take reads at the head, and each call fetches the pointers afresh through offset_at.
 */
#include "hardware/bios_keyboard.h"

namespace vemko::hw {

namespace {
constexpr std::uint32_t kRingStartAddress = 0x480;
constexpr std::uint32_t kRingEndAddress = 0x482;

// The last slot is 0x3C; the step to 0x3E wraps to 0x1E.
std::uint16_t next_slot(std::uint16_t offset) {
  const std::uint16_t next = static_cast<std::uint16_t>(offset + 2);
  return next >= kKeyboardRingEnd ? kKeyboardRingStart : next;
}
}  // namespace

BiosKeyboard::BiosKeyboard(Memory& memory) : memory_(memory) {
  memory_.write16(kRingStartAddress, kKeyboardRingStart);
  memory_.write16(kRingEndAddress, kKeyboardRingEnd);
  memory_.write16(kKeyboardHeadAddress, kKeyboardRingStart);
  memory_.write16(kKeyboardTailAddress, kKeyboardRingStart);
}

std::uint16_t BiosKeyboard::offset_at(std::uint32_t address) const {
  // A program may write any byte into the pointers; the BIOS only ever uses even offsets in the
  // ring, and so do we, so a stray value cannot reach outside the ring.
  std::uint16_t offset = memory_.read16(address);
  if (offset < kKeyboardRingStart || offset >= kKeyboardRingEnd) return kKeyboardRingStart;
  // An odd 0x3D becomes 0x3C, so the word read or written there still ends inside the ring.
  return static_cast<std::uint16_t>(offset & ~1u);
}

bool BiosKeyboard::type(BiosKey key) {
  const std::uint16_t tail = offset_at(kKeyboardTailAddress);
  const std::uint16_t next = next_slot(tail);
  // Filling the last free slot would make tail equal head, which means empty. With head at 0x1E
  // and tail at 0x3C, 15 keys wait and the next one is refused.
  if (next == offset_at(kKeyboardHeadAddress)) return false;
  memory_.write16(kBiosDataArea + tail,
                  static_cast<std::uint16_t>(key.character | (key.scan_code << 8)));
  memory_.write16(kKeyboardTailAddress, next);
  return true;
}

std::optional<BiosKey> BiosKeyboard::take() {
  const std::uint16_t head = offset_at(kKeyboardHeadAddress);
  if (head == offset_at(kKeyboardTailAddress)) return std::nullopt;
  const std::uint16_t word = memory_.read16(kBiosDataArea + head);
  memory_.write16(kKeyboardHeadAddress, next_slot(head));
  return BiosKey{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

int BiosKeyboard::count() const {
  constexpr int kSlots = (kKeyboardRingEnd - kKeyboardRingStart) / 2;
  const int head = (offset_at(kKeyboardHeadAddress) - kKeyboardRingStart) / 2;
  const int tail = (offset_at(kKeyboardTailAddress) - kKeyboardRingStart) / 2;
  // Adding kSlots keeps the difference positive once the tail has wrapped: head slot 14 and tail
  // slot 2 give 2 - 14 + 16 = 4 keys.
  return (tail - head + kSlots) % kSlots;
}

bool BiosKeyboard::empty() const {
  return offset_at(kKeyboardHeadAddress) == offset_at(kKeyboardTailAddress);
}

}  // namespace vemko::hw
