#pragma once
// Which of the keys typed into the BIOS buffer the program read, as against threw away: a
// recorded game may only hold the keys the program read, because its replay gives every key of
// the script to the program.
//
// A key leaves the buffer in one of two ways: the program reads it (one key, just after asking the
// host for input) or flushes the buffer (the key wait moves the head to the tail). With one key
// waiting the two leave the same bytes behind, but they come at different moments. A read that
// ends a wait comes in the first call for input after the host's wait; a flush comes at the start
// of a key wait, after the program has done other work, and never straight after a wait (the
// program always reads the keyboard after a wait). So a lone key that vanished after the first
// call following a wait was read; one that vanished after any other call was flushed.

#include <vector>

#include "hardware/bios_keyboard.h"

namespace vemko::host {

class KeyReadTracker {
 public:
  struct TypedKey {
    hw::BiosKey key;
    double at_s;  // clock time at which it was typed
  };

  // A key went into the buffer (after this call's on_host_call).
  void typed(hw::BiosKey key, double at_s);

  // At the start of every call from the program, before any key is typed in it: the keys in the
  // buffer now, and whether this call is a wait. Returns the keys read since the previous call.
  std::vector<TypedKey> on_host_call(int keys_in_buffer, bool is_wait);

 private:
  enum class Call { kNone, kWait, kFirstInputAfterWait, kOtherInput };
  std::vector<TypedKey> pending_;  // typed and, when last seen, still in the buffer
  Call previous_ = Call::kNone;
};

}  // namespace vemko::host
