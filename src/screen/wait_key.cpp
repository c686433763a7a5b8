#include "screen/wait_key.h"

#include "hardware/bios_keyboard.h"

namespace vemko {

void WaitKey(Game& g) {
  auto& p = g.platform;
  // One byte is enough: both offsets lie in the BIOS data segment's ring, high bytes 0.
  p.poke(hw::kKeyboardHeadAddress, p.peek(hw::kKeyboardTailAddress));
  p.arm_idle_timer();
  for (;;) {
    g.lastKey = p.read_key();
    if (!g.lastKey.empty()) break;
    p.check_point();
  }
  p.disarm_idle_timer();
}

}  // namespace vemko
