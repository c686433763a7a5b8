#include "screen/wait_key.h"

namespace vemko {

namespace {
// The BIOS data area's keyboard ring: the head and tail offsets of the keys not yet read.
constexpr std::uint32_t kKeyboardHeadAddress = 0x41A;
constexpr std::uint32_t kKeyboardTailAddress = 0x41C;
}  // namespace

void WaitKey(Game& g) {
  auto& p = g.platform;
  // One byte is enough: both offsets lie in the BIOS data segment's ring, high bytes 0.
  p.io().poke(kKeyboardHeadAddress, p.io().peek(kKeyboardTailAddress));
  p.timer().arm();
  for (;;) {
    g.lastKey = p.keyboard().read_key();
    if (!g.lastKey.empty()) break;
    p.check_point();
  }
  p.timer().disarm();
}

}  // namespace vemko
