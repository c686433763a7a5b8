#include "platform/idle_timer.h"

#include <algorithm>
#include <cmath>

#include "hardware/clock.h"

namespace vemko::platform {

void IdleTimer::register_handler(double period_s, std::function<void()> handler) {
  // The timer counts whole ticks of the PC's clock interrupt.
  const double ticks = std::max(1.0, std::round(period_s * hw::kBiosTickHz));
  period_s_ = ticks / hw::kBiosTickHz;
  handler_ = std::move(handler);
  armed_ = false;
  pending_ = false;
}

void IdleTimer::arm() {
  if (!registered()) return;
  armed_ = true;
  pending_ = false;
  next_due_s_ = clock_.now_s() + period_s_;
}

void IdleTimer::disarm() {
  armed_ = false;
  pending_ = false;
}

void IdleTimer::update() {
  if (!armed_) return;
  const double now = clock_.now_s();
  if (now < next_due_s_) return;
  pending_ = true;
  // The count reloads at once each time it runs out; missed periods make one event, not several.
  while (next_due_s_ <= now) next_due_s_ += period_s_;
}

bool IdleTimer::deliver_due() {
  update();
  if (in_handler_ || !pending_) return false;
  while (pending_ && armed_) {
    pending_ = false;
    in_handler_ = true;
    try {
      handler_();
    } catch (...) {
      in_handler_ = false;
      throw;
    }
    in_handler_ = false;
    update();
  }
  return true;
}

std::optional<double> IdleTimer::deadline_s() const {
  if (!armed_ || in_handler_) return std::nullopt;
  return pending_ ? clock_.now_s() : next_due_s_;
}

}  // namespace vemko::platform
