/*
 * Hands image saving and drawing to the free functions, giving them the memory of the machine the
 * text screen also uses.
 */
#include "platform/display.h"

#include "hardware/machine.h"

namespace vemko::platform {

Display::Display(hw::Machine& machine) : machine_(machine), text_(machine) {}

bool Display::save_rectangle(int x1, int y1, int x2, int y2, std::span<std::int16_t> array,
                             int element) {
  // Without the qualifier the name would find this member, not the free function.
  return platform::save_rectangle(machine_.memory(), x1, y1, x2, y2, array, element);
}

bool Display::put_image(int x, int y, std::span<const std::int16_t> array, int element,
                        PutAction action) {
  return platform::put_image(machine_.memory(), x, y, array, element, action);
}

}  // namespace vemko::platform
