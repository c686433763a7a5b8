// A held key repeats as a PC keyboard's typematic does by default: after 500 ms, then 10.9 times a
// second; only the key pressed last repeats.

#include "host/input/key_repeat.h"

#include <gtest/gtest.h>

namespace vemko::host {
namespace {

constexpr hw::BiosKey kUp{0, 0x48};
constexpr hw::BiosKey kRight{0, 0x4D};
constexpr double kPeriod_s = 1.0 / 10.9;  // 91.7 ms

TEST(KeyRepeatTest, APressTypesAtOnceThenRepeatsAfterTheDelayAtTheRate) {
  struct Case {
    double now_s;
    int repeats;  // due at that moment, counted from the press at 0
  };
  // Each case asks once, after a press at 0: the repeats fall at 0.5, 0.5917, 0.6835, ...
  const Case cases[] = {
      {0.0, 0},
      {0.4999, 0},
      {0.5, 1},
      {0.5 + kPeriod_s * 0.99, 1},
      {0.5 + kPeriod_s * 1.01, 2},
      // One second held: 0.5 s of delay and 0.5 s at 10.9 a second, the first repeat at 0.5.
      {1.0, 6},
      // A long stall: no more than a BIOS buffer holds.
      {10.0, 15},
  };
  for (const Case& c : cases) {
    KeyRepeat repeat;
    const hw::BiosKey typed = repeat.press(1, kUp, 0.0);
    EXPECT_EQ(typed.scan_code, kUp.scan_code);
    const auto keys = repeat.due(c.now_s);
    EXPECT_EQ(static_cast<int>(keys.size()), c.repeats) << "at " << c.now_s << " s";
    for (const hw::BiosKey& key : keys) EXPECT_EQ(key.scan_code, kUp.scan_code);
  }
}

TEST(KeyRepeatTest, RepeatsAreTypedOnceEachAndTheNextOneIsAnnounced) {
  KeyRepeat repeat;
  EXPECT_FALSE(repeat.next_s().has_value()) << "nothing held";
  repeat.press(1, kUp, 2.0);
  ASSERT_TRUE(repeat.next_s().has_value());
  EXPECT_DOUBLE_EQ(*repeat.next_s(), 2.5);
  EXPECT_EQ(repeat.due(2.5).size(), 1u);
  EXPECT_TRUE(repeat.due(2.5).empty()) << "the same moment asked again";
  EXPECT_DOUBLE_EQ(*repeat.next_s(), 2.5 + kPeriod_s);
  // Three periods later than that: three repeats, and the grid stays where the press put it.
  EXPECT_EQ(repeat.due(2.5 + 3.5 * kPeriod_s).size(), 3u);
  EXPECT_NEAR(*repeat.next_s(), 2.5 + 4 * kPeriod_s, 1e-9);
  // After a stall whose repeats were dropped, still on the grid.
  EXPECT_EQ(repeat.due(2.5 + 100.5 * kPeriod_s).size(), 15u);
  EXPECT_NEAR(*repeat.next_s(), 2.5 + 101 * kPeriod_s, 1e-9);
}

TEST(KeyRepeatTest, OnlyTheLastPressRepeatsAndOnlyItsReleaseStopsIt) {
  struct Case {
    const char* what;
    bool release_first, release_second, release_all;
    bool repeats;  // whether the second key still repeats at 2 s
  };
  const Case cases[] = {
      {"both held", false, false, false, true},
      {"the first released", true, false, false, true},
      {"the second released", false, true, false, false},
      {"everything released", false, false, true, false},
  };
  for (const Case& c : cases) {
    KeyRepeat repeat;
    repeat.press(1, kUp, 0.0);
    repeat.press(2, kRight, 0.3);  // the repeat is the second's, from 0.8 on
    EXPECT_TRUE(repeat.due(0.79).empty()) << c.what << ": the first stopped, the second waits";
    if (c.release_first) repeat.release(1);
    if (c.release_second) repeat.release(2);
    if (c.release_all) repeat.release_all();
    const auto keys = repeat.due(2.0);
    EXPECT_EQ(!keys.empty(), c.repeats) << c.what;
    for (const hw::BiosKey& key : keys) EXPECT_EQ(key.scan_code, kRight.scan_code) << c.what;
    EXPECT_EQ(repeat.next_s().has_value(), c.repeats) << c.what;
  }
}

TEST(KeyRepeatTest, PressingAgainStartsTheDelayAgain) {
  KeyRepeat repeat;
  repeat.press(1, kUp, 0.0);
  repeat.release(1);
  repeat.press(1, kUp, 0.4);
  EXPECT_TRUE(repeat.due(0.8).empty());
  EXPECT_EQ(repeat.due(0.95).size(), 1u);
}

}  // namespace
}  // namespace vemko::host
