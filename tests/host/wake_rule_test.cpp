// A host's check point wakes at the earliest thing due: the timer, the next display frame of an
// animation, a timed device due after the moment the machine last ran to, the input part (a
// gamepad's repeat, a script's wait); with none, only for an event. The window, the page and a
// headless run all wake by this rule.

#include "host/wake_rule.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "hardware/vga.h"

namespace vemko::host {
namespace {

TEST(WakeRuleTest, WakesAtTheEarliestThingDue) {
  constexpr auto kNothing = std::optional<double>{};
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double now_s = 10.0;
  const double frame_s = hw::next_display_frame_s(now_s);  // within 1/70 s of now
  struct Case {
    const char* what;
    std::optional<double> deadline_s;
    bool frame_paced;
    std::optional<double> device_s, input_s;
    std::optional<double> wake_s;
  };
  const Case cases[] = {
      {"nothing due", kNothing, false, kNothing, kNothing, kNothing},
      {"the timer alone", 40.0, false, kNothing, kNothing, 40.0},
      {"a device alone", kNothing, false, 12.0, kNothing, 12.0},
      {"a repeat alone", kNothing, false, kNothing, 10.5, 10.5},
      {"a repeat before the timer", 40.0, false, kNothing, 10.5, 10.5},
      {"the timer before a repeat", 10.2, false, kNothing, 10.5, 10.2},
      {"a device before all", 40.0, false, 10.1, 10.5, 10.1},
      {"an animation's frame first", 40.0, true, 12.0, 10.5, frame_s},
      {"a repeat due before the frame", kNothing, true, kNothing, 10.001, 10.001},
      // The machine was advanced to now: a device due now or before has just run.
      {"a device due now has run", kNothing, false, now_s, kNothing, kNothing},
      {"a device due before now has run", 40.0, false, 9.0, kNothing, 40.0},
      {"a script's wait ends before a device", kNothing, false, 12.0, 11.0, 11.0},
      // A timer already past is still the timer's: its event comes at once.
      {"a timer past its deadline", 9.5, false, 12.0, kNothing, 9.5},
      {"a repeat already due", kNothing, false, kNothing, 9.9, 9.9},
      // Not a number is no moment, wherever it comes from.
      {"a timer at NaN", kNaN, false, kNothing, kNothing, kNothing},
      {"a timer at NaN and a device", kNaN, false, 12.0, kNothing, 12.0},
      {"a device at NaN and a timer", 40.0, false, kNaN, kNothing, 40.0},
      {"a repeat at NaN and a frame", kNothing, true, kNothing, kNaN, frame_s},
  };
  for (const Case& c : cases) {
    const auto wake = wake_s({c.deadline_s, c.frame_paced}, now_s, now_s, c.device_s, c.input_s);
    EXPECT_EQ(wake, c.wake_s) << c.what;
  }
}

// On a clock that runs by itself the present has moved on by the time the host asks: the devices
// ran to a moment, then did their work (rendering and handing over the sound), which a loaded
// machine may make longer than a device's period. A device due since is due at once; one due at
// the moment they ran to or before has run.
TEST(WakeRuleTest, ADeviceDueSinceTheMachineRanIsDueAtOnce) {
  constexpr auto kNothing = std::optional<double>{};
  const double ran_to_s = 10.0;
  const double now_s = 10.0625;  // the devices' work took 62.5 ms
  struct Case {
    const char* what;
    std::optional<double> deadline_s;
    double device_s;
    std::optional<double> wake_s;
    int sleep_ms;
  };
  const Case cases[] = {
      {"a render due 31.25 ms after the run, with a 30 s timer", 40.0, 10.03125, 10.03125, 0},
      {"a render due 31.25 ms after the run, alone", kNothing, 10.03125, 10.03125, 0},
      {"a device due later than now", 40.0, 10.09375, 10.09375, 32},
      {"a device due when the devices ran has run", 40.0, 10.0, 40.0, 29938},
      {"a device due before they ran has run", kNothing, 9.9, kNothing, -1},
  };
  for (const Case& c : cases) {
    const auto wake = wake_s({c.deadline_s, false}, now_s, ran_to_s, c.device_s, kNothing);
    EXPECT_EQ(wake, c.wake_s) << c.what;
    if (wake) {
      EXPECT_EQ(timeout_ms(*wake, now_s), c.sleep_ms) << c.what;
    }
  }
}

TEST(WakeRuleTest, SleepsAreRoundedUpToWholeMilliseconds) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double until_s, now_s;
    int ms;
  };
  const Case cases[] = {
      {10.5, 10.0, 500},       {10.0001, 10.0, 1}, {10.0, 10.0, 0}, {9.0, 10.0, 0},
      {1e12, 0.0, 2147483647}, {kNaN, 10.0, 0},    {10.0, kNaN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timeout_ms(c.until_s, c.now_s), c.ms) << c.until_s << " from " << c.now_s;
  }
}

}  // namespace
}  // namespace vemko::host
