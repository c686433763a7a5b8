#pragma once
// The keyboard as the game reads it: one key at a time from the BIOS buffer, without waiting.
// An observer sees every key the program reads (not those a flush throws away): --record writes
// exactly the keys that a replay must give.

#include <cstdint>
#include <functional>
#include <string>

namespace vemko::hw {
class BiosKeyboard;
}
namespace vemko::host {
class Host;
}

namespace vemko::platform {

// A key the program read: the BIOS's character and scan code.
struct KeyRead {
  std::uint8_t character;
  std::uint8_t scan_code;
};

class Keyboard {
 public:
  using Observer = std::function<void(const KeyRead&)>;

  Keyboard(hw::BiosKeyboard& keyboard, host::Host& host) : keyboard_(keyboard), host_(host) {}

  // Without waiting: "" when no key; one character; an extended key is character 0 followed by
  // its scan code as a character.
  std::string read_key();
  void set_read_observer(Observer observer) { observer_ = std::move(observer); }

 private:
  hw::BiosKeyboard& keyboard_;
  host::Host& host_;
  Observer observer_;
};

}  // namespace vemko::platform
