#pragma once
// The host of a headless run: no window, no audio device, a virtual clock, and the keys of a key
// script. Time passes only while the program waits at a check point, and only as the script says,
// so the same script gives the same run every time.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hardware/machine.h"
#include "host/headless/key_script.h"
#include "host/host.h"
#include "host/shot_sink.h"

namespace vemko::host {

class HeadlessHost : public Host {
 public:
  // Runs the script's steps on the machine, whose clock must be virtual; its shots go to `shots`.
  HeadlessHost(hw::Machine& machine, KeyScript script, std::unique_ptr<ShotSink> shots);

  // One more step at the end of the script.
  void append(ScriptStep step) { steps_.push_back(std::move(step)); }

  // Keys come only at check points, so there is nothing to move in between.
  void service_input() override {}
  // Carries out the next script steps: shots at once, one key into the BIOS buffer, or the next
  // stretch of a wait, up to the moment the wake rule gives (host/wake_rule.h: its end, the
  // timer's deadline, a timed device's next event or, frame-paced, the next frame). Stop{2} when
  // the script has nothing left to give; the run's own stop (host/run_stop.h: a signal, a failed
  // output) before anything else. A shot that cannot be kept is said, and the script goes on.
  std::optional<Stop> wait(const WaitRequest& request) override;

  // Called with the moment a wait is about to move the clock to, before it moves: the display
  // as it is then stands for the whole stretch (a video takes its frames from it).
  void set_before_advance(std::function<void(double until_s)> observer) {
    before_advance_ = std::move(observer);
  }

  // Steps not yet carried out (a wait under way counts as left).
  std::size_t steps_left() const { return steps_.size() - next_; }
  // The first step not yet carried out, as a script line ("shot closing", "wait 2"); nothing when
  // every step was.
  std::optional<std::string> first_step_left() const;
  // The shots among the steps not yet carried out.
  std::size_t shots_left() const;

  // Whether a wait has ended the run (the script used up, a shot not written, the run's own stop),
  // rather than the game itself.
  bool stopped_the_run() const { return stopped_; }

  // No key script was given: the run stops at the first wait with that as its reason, instead of
  // a script running out.
  void without_script() { used_up_reason_ = "no key script was given (--keys FILE)"; }

 private:
  void take_shot(const ShotStep& shot) const;
  // wait() without the note of whether it stopped the run.
  std::optional<Stop> next_stop(const WaitRequest& request);

  hw::Machine& machine_;
  std::vector<ScriptStep> steps_;
  std::unique_ptr<ShotSink> shots_;
  std::size_t next_ = 0;
  std::optional<double> wait_end_s_;  // the end of the wait step under way
  std::function<void(double)> before_advance_;
  std::string used_up_reason_ = "the key script has no more keys";
  bool stopped_ = false;
};

}  // namespace vemko::host
