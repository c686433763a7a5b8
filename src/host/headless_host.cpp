#include "host/headless_host.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

#include "hardware/vga.h"
#include "host/screenshot.h"

namespace vemko::host {

HeadlessHost::HeadlessHost(hw::Machine& machine, hw::VirtualClock& clock, KeyScript script,
                           std::filesystem::path shots_dir)
    : machine_(machine),
      clock_(clock),
      steps_(std::move(script.steps)),
      shots_dir_(std::move(shots_dir)) {}

double HeadlessHost::next_frame_s() const {
  const double now = clock_.now_s();
  double frame = std::floor(now * hw::kVgaFrameHz) + 1;
  // Rounding may put "now" a hair before the frame it sits on; the next frame is after it.
  while (frame / hw::kVgaFrameHz <= now) frame += 1;
  return frame / hw::kVgaFrameHz;
}

void HeadlessHost::take_shot(const ShotStep& shot) const {
  const std::filesystem::path path = shots_dir_ / (shot.name + ".png");
  if (!write_screenshot(machine_, path)) {
    std::cerr << "vemko: cannot write the screenshot " << path.string() << '\n';
  }
}

void HeadlessHost::wait(const WaitRequest& request) {
  // A key is waiting already: the program will read it before anything else happens.
  if (!machine_.keyboard().empty()) return;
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
      return;
    }
    const auto& pause = std::get<WaitStep>(step);
    if (!wait_end_s_) wait_end_s_ = clock_.now_s() + pause.seconds;
    double target = *wait_end_s_;
    if (request.deadline_s && *request.deadline_s < target) target = *request.deadline_s;
    if (request.frame_paced) target = std::min(target, next_frame_s());
    const bool moved = target > clock_.now_s();
    clock_.advance_to(target);
    if (clock_.now_s() >= *wait_end_s_) {
      wait_end_s_.reset();
      ++next_;
    }
    // A wait that took no time (0 seconds) goes straight on to the next step.
    if (moved) return;
    if (wait_end_s_) return;  // held at the deadline: the timer's event comes first
  }
  throw Stop{2, "the key script has no more keys"};
}

}  // namespace vemko::host
