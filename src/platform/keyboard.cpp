#include "platform/keyboard.h"

#include "hardware/bios_keyboard.h"
#include "host/host.h"

namespace vemko::platform {

std::string Keyboard::read_key() {
  host_.service_input();
  const auto key = keyboard_.take();
  if (!key) return {};
  if (observer_) observer_({key->character, key->scan_code});
  // Keys with no character (arrows, function keys) come as 0 and the scan code; the enhanced
  // keyboard's grey keys say 0xE0 instead of 0.
  if (key->character == 0 || key->character == 0xE0) {
    return std::string{'\0', static_cast<char>(key->scan_code)};
  }
  return std::string(1, static_cast<char>(key->character));
}

}  // namespace vemko::platform
