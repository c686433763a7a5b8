#include "host/key_read_tracker.h"

#include <cstdint>

namespace vemko::host {

void KeyReadTracker::typed(hw::BiosKey key, double at_s) { pending_.push_back({key, at_s}); }

std::vector<KeyReadTracker::TypedKey> KeyReadTracker::on_host_call(int keys_in_buffer,
                                                                   bool is_wait) {
  std::vector<TypedKey> read;
  const int pending = static_cast<int>(pending_.size());
  const int gone = pending - keys_in_buffer;
  if (gone < 0 || gone > pending) {
    // The program rewrote the pointers some other way: start counting afresh.
    pending_.clear();
  } else if (gone > 0) {
    // Keys still waiting behind the gone ones rule out a flush; a lone key is read only when it
    // went just after a wait; more than one gone at once with none left is a flush.
    const bool was_read =
        keys_in_buffer > 0 || (gone == 1 && previous_ == Call::kFirstInputAfterWait);
    if (was_read) read.assign(pending_.begin(), pending_.begin() + gone);
    pending_.erase(pending_.begin(), pending_.begin() + gone);
  }
  if (is_wait) {
    previous_ = Call::kWait;
  } else {
    previous_ = previous_ == Call::kWait ? Call::kFirstInputAfterWait : Call::kOtherInput;
  }
  return read;
}

}  // namespace vemko::host
