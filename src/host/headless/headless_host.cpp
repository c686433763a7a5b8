#include "host/headless/headless_host.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <utility>

#include "host/input/key_names.h"
#include "host/run_stop.h"
#include "host/wake_rule.h"

namespace vemko::host {

namespace {
// The longest stretch of machine time between two looks at the run's stop.
constexpr double kStretchS = 1.0;
}  // namespace

HeadlessHost::HeadlessHost(hw::Machine& machine, KeyScript script, std::unique_ptr<ShotSink> shots)
    : machine_(machine), steps_(std::move(script.steps)), shots_(std::move(shots)) {}

void HeadlessHost::take_shot(const ShotStep& shot) const {
  if (const auto error = shots_->keep(machine_, shot.name))
    std::cerr << "vemko: " << *error << '\n';
}

std::size_t HeadlessHost::shots_left() const {
  return static_cast<std::size_t>(
      std::count_if(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(),
                    [](const ScriptStep& step) { return std::holds_alternative<ShotStep>(step); }));
}

std::optional<std::string> HeadlessHost::first_step_left() const {
  if (next_ >= steps_.size()) return std::nullopt;
  const ScriptStep& step = steps_[next_];
  if (const auto* shot = std::get_if<ShotStep>(&step)) return "shot " + shot->name;
  if (std::holds_alternative<EndStep>(step)) return std::string("end");
  if (const auto* pause = std::get_if<WaitStep>(&step)) {
    std::ostringstream line;
    line << "wait " << pause->seconds;
    return line.str();
  }
  const auto name = name_of_key(std::get<KeyStep>(step).key);
  return "key " + name.value_or("?");
}

std::optional<Stop> HeadlessHost::wait(const WaitRequest& request) {
  auto stop = next_stop(request);
  if (stop) stopped_ = true;
  return stop;
}

std::optional<Stop> HeadlessHost::next_stop(const WaitRequest& request) {
  if (auto ended = run_stop()) return ended;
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
    if (std::holds_alternative<EndStep>(step)) {
      ++next_;
      return Stop{0, "the key script ended the run"};
    }
    const auto& pause = std::get<WaitStep>(step);
    const double now = machine_.clock().now_s();
    if (!wait_end_s_) wait_end_s_ = now + pause.seconds;
    // The script's wait is the input part: there is always a moment to wake at.
    const double target =
        *wake_s(request, now, machine_.ran_to_s(), machine_.next_event_s(), *wait_end_s_);
    const bool moved = target > now;
    // A long stretch goes a second of the machine's time at a time, so that a signal ends even an
    // hour's wait with sound to capture within moments.
    double at = now;
    do {
      at = std::min(target, at + kStretchS);
      if (before_advance_) before_advance_(at);
      machine_.advance_to(at);
      if (auto ended = run_stop()) return ended;
    } while (at < target);
    if (machine_.clock().now_s() >= *wait_end_s_) {
      wait_end_s_.reset();
      ++next_;
    }
    // A wait that took no time (0 seconds) goes straight on to the next step.
    if (moved) return std::nullopt;
    if (wait_end_s_) return std::nullopt;  // held at the deadline: the timer's event comes first
  }
  return Stop{2, used_up_reason_};
}

}  // namespace vemko::host
