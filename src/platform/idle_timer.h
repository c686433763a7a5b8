#pragma once
// The idle timer event: a handler registered once with its period, armed and disarmed by the key
// wait, delivered only at check points.
//
// States: unregistered, disarmed, armed. Arming starts a fresh count of the period in BIOS ticks
// (30 s are 546 ticks of 18.2 Hz). While armed the event falls due every period, the count
// restarting by itself. At most one due event is kept; disarming drops it. While the handler runs
// the event is held: it is never entered twice, and an event that fell due meanwhile runs right
// after it, if the event is still armed.

#include <functional>
#include <optional>

namespace vemko::hw {
class Clock;
}

namespace vemko::platform {

class IdleTimer {
 public:
  explicit IdleTimer(const hw::Clock& clock) : clock_(clock) {}

  // Registration leaves the event disarmed.
  void register_handler(double period_s, std::function<void()> handler);
  void arm();
  void disarm();
  bool armed() const { return armed_; }
  bool registered() const { return static_cast<bool>(handler_); }

  // At a check point: runs the handler for a due event unless it is running already.
  // Returns whether the handler ran.
  bool deliver_due();
  // When the next event falls due, if the event is armed and its handler not running.
  std::optional<double> deadline_s() const;

 private:
  // Counts the event due when its time has come.
  void update();

  const hw::Clock& clock_;
  std::function<void()> handler_;
  double period_s_ = 0;
  bool armed_ = false;
  bool pending_ = false;
  bool in_handler_ = false;
  double next_due_s_ = 0;
};

}  // namespace vemko::platform
