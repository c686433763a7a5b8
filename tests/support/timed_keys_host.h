#pragma once
// A host for tests: keys typed at given times of the virtual clock. At a check point it moves the
// clock on to the next thing that can happen (a key, the timer's deadline, the next frame) and
// records what it saw. With nothing left to happen it stops the run as a finished key script does.

#include <deque>
#include <vector>

#include "hardware/machine.h"
#include "hardware/vga.h"
#include "host/host.h"

namespace vemko::testing {

struct TimedKey {
  double at_s;
  hw::BiosKey key;
};

class TimedKeysHost : public host::Host {
 public:
  TimedKeysHost(hw::Machine& machine, hw::VirtualClock& clock) : machine_(machine), clock_(clock) {}

  // A key typed at `at_s` seconds after switch-on (keys must be added in time order).
  void type_at(double at_s, hw::BiosKey key) { keys_.push_back({at_s, key}); }
  // A key typed at once, before the program next looks.
  void type_now(hw::BiosKey key) { machine_.keyboard().type(key); }

  void service_input() override { ++input_services; }

  void wait(const host::WaitRequest& request) override {
    ++waits;
    if (request.frame_paced) ++frame_waits;
    if (!machine_.keyboard().empty()) return;
    double target = keys_.empty() ? -1 : keys_.front().at_s;
    if (request.deadline_s && (target < 0 || *request.deadline_s < target))
      target = *request.deadline_s;
    if (request.frame_paced) {
      const double frame = clock_.now_s() + 1.0 / hw::kVgaFrameHz;
      if (target < 0 || frame < target) target = frame;
    }
    if (target < 0) throw host::Stop{2, "no more keys"};
    clock_.advance_to(target);
    while (!keys_.empty() && keys_.front().at_s <= clock_.now_s()) {
      machine_.keyboard().type(keys_.front().key);
      keys_.pop_front();
    }
  }

  int waits = 0;
  int frame_waits = 0;
  int input_services = 0;

 private:
  hw::Machine& machine_;
  hw::VirtualClock& clock_;
  std::deque<TimedKey> keys_;
};

}  // namespace vemko::testing
