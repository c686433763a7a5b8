/*
 * Tests a periodic timer driven by a virtual clock, so time moves only when a test advances it. An
 * event reaches the handler only through deliver_due, and only after arm; the cases cover missed
 * periods, disarming, and a handler that itself calls deliver_due.
 */
#include "platform/idle_timer.h"

#include <gtest/gtest.h>

#include "hardware/clock.h"

namespace vemko::platform {
namespace {

// 30 seconds are 546 ticks of the PC's 18.2 Hz clock.
const double kPeriod_s = 546 / hw::kBiosTickHz;

class IdleTimerTest : public ::testing::Test {
 protected:
  IdleTimerTest() {
    timer.register_handler(30.0, [this] {
      ++calls;
      if (during_handler) during_handler();
    });
  }
  // Declared before the timer, which is constructed from it.
  hw::VirtualClock clock;
  IdleTimer timer{clock};
  int calls = 0;
  std::function<void()> during_handler;
};

TEST_F(IdleTimerTest, RegistrationLeavesItDisarmedAndNothingIsDeliveredThen) {
  EXPECT_FALSE(timer.armed());
  clock.advance_by(100);
  EXPECT_FALSE(timer.deliver_due());
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(timer.deadline_s());
}

TEST_F(IdleTimerTest, FallsDueAFullPeriodAfterArmingAndAgainEveryPeriod) {
  clock.advance_by(5);
  timer.arm();
  ASSERT_TRUE(timer.deadline_s());
  EXPECT_DOUBLE_EQ(*timer.deadline_s(), 5 + kPeriod_s);
  clock.advance_to(5 + kPeriod_s - 0.01);
  EXPECT_FALSE(timer.deliver_due());
  clock.advance_to(5 + kPeriod_s);
  EXPECT_TRUE(timer.deliver_due());
  EXPECT_EQ(calls, 1);
  EXPECT_DOUBLE_EQ(*timer.deadline_s(), 5 + 2 * kPeriod_s);
  // Several periods missed make one event, not a burst.
  clock.advance_to(5 + 4.5 * kPeriod_s);
  // Due times 2, 3 and 4 have all passed by now, yet calls rises by just one.
  EXPECT_TRUE(timer.deliver_due());
  EXPECT_EQ(calls, 2);
}

TEST_F(IdleTimerTest, DisarmingDropsAnEventThatFellDue) {
  timer.arm();
  clock.advance_by(kPeriod_s + 1);
  timer.disarm();
  EXPECT_FALSE(timer.deliver_due());
  timer.arm();  // arming starts a fresh count
  clock.advance_by(kPeriod_s - 1);
  // The clock stands two periods after the first arming but one second short of a period after the
  // second, so a count left from the first would fire here.
  EXPECT_FALSE(timer.deliver_due());
  EXPECT_EQ(calls, 0);
}

TEST_F(IdleTimerTest, HeldWhileItsHandlerRunsAndRunAgainRightAfter) {
  timer.arm();
  int nested_deliveries = 0;
  during_handler = [&] {
    // Only the first run advances the clock, so the second ends with nothing further due.
    if (calls == 1) {
      // The handler runs past the next due time and reaches a check point itself.
      clock.advance_by(kPeriod_s + 0.5);
      if (timer.deliver_due()) ++nested_deliveries;
      EXPECT_FALSE(timer.deadline_s());
    }
  };
  clock.advance_by(kPeriod_s);
  EXPECT_TRUE(timer.deliver_due());
  EXPECT_EQ(nested_deliveries, 0);
  EXPECT_EQ(calls, 2);
}

TEST_F(IdleTimerTest, AnEventThatFallsDueDuringTheHandlerIsDroppedIfDisarmedMeanwhile) {
  timer.arm();
  during_handler = [&] {
    clock.advance_by(kPeriod_s);
    timer.deliver_due();
    // The event fell due inside the handler, and disarming before it returns keeps calls at 1.
    timer.disarm();
  };
  clock.advance_by(kPeriod_s);
  EXPECT_TRUE(timer.deliver_due());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vemko::platform
