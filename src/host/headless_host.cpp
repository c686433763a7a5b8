#include "host/headless_host.h"

#include <iostream>
#include <utility>

#include "host/wake_rule.h"

namespace vemko::host {

HeadlessHost::HeadlessHost(hw::Machine& machine, KeyScript script, std::unique_ptr<ShotSink> shots)
    : machine_(machine), steps_(std::move(script.steps)), shots_(std::move(shots)) {}

void HeadlessHost::take_shot(const ShotStep& shot) const {
  if (const auto error = shots_->keep(machine_, shot.name))
    std::cerr << "vemko: " << *error << '\n';
}

std::optional<Stop> HeadlessHost::wait(const WaitRequest& request) {
  // A key is waiting already: the program will read it before anything else happens.
  if (!machine_.keyboard().empty()) return std::nullopt;
  while (next_ < steps_.size()) {
    const ScriptStep& step = steps_[next_];
    if (const auto* shot = std::get_if<ShotStep>(&step)) {
      take_shot(*shot);
      ++next_;
      continue;
    }
    if (const auto* key = std::get_if<KeyStep>(&step)) {
      machine_.keyboard().type(key->key);
      ++next_;
      return std::nullopt;
    }
    const auto& pause = std::get<WaitStep>(step);
    const double now = machine_.clock().now_s();
    if (!wait_end_s_) wait_end_s_ = now + pause.seconds;
    // The script's wait is the input part: there is always a moment to wake at.
    const double target = *wake_s(request, now, machine_.next_event_s(), *wait_end_s_);
    const bool moved = target > now;
    if (before_advance_) before_advance_(target);
    machine_.advance_to(target);
    if (machine_.clock().now_s() >= *wait_end_s_) {
      wait_end_s_.reset();
      ++next_;
    }
    // A wait that took no time (0 seconds) goes straight on to the next step.
    if (moved) return std::nullopt;
    if (wait_end_s_) return std::nullopt;  // held at the deadline: the timer's event comes first
  }
  return Stop{2, "the key script has no more keys"};
}

}  // namespace vemko::host
