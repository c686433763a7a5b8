// The window's check point wakes at the earliest thing due: the timer, the next display frame of
// an animation, a timed device, the input part (a gamepad's repeat); with none, only for an event.

#include "host/window_wait.h"

#include <gtest/gtest.h>

#include <optional>

#include "hardware/vga.h"

namespace vemko::host {
namespace {

TEST(WindowWaitTest, WakesAtTheEarliestThingDue) {
  constexpr auto kNothing = std::optional<double>{};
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
  };
  for (const Case& c : cases) {
    const auto wake = wake_s({c.deadline_s, c.frame_paced}, now_s, c.device_s, c.input_s);
    EXPECT_EQ(wake, c.wake_s) << c.what;
  }
}

TEST(WindowWaitTest, SleepsAreRoundedUpToWholeMilliseconds) {
  struct Case {
    double until_s, now_s;
    int ms;
  };
  const Case cases[] = {
      {10.5, 10.0, 500}, {10.0001, 10.0, 1},      {10.0, 10.0, 0},
      {9.0, 10.0, 0},    {1e12, 0.0, 2147483647},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timeout_ms(c.until_s, c.now_s), c.ms) << c.until_s << " from " << c.now_s;
  }
}

}  // namespace
}  // namespace vemko::host
