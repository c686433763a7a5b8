// The fill target of a hand-over: grown at once by a late feeder or a player's burst, held for a
// few seconds, then back to what the last seconds saw.

#include "host/sound/fill_target.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vemko::host {
namespace {

constexpr double kPeriod_s = 0.020;
constexpr double kLeast_s = 0.030;
constexpr double kMostLate_s = 0.050;
constexpr double kPull_s = 128.0 / 44100;

struct Word {
  double at_s;
  double late_s;   // the feeder's lateness, as it comes
  double burst_s;  // what the player took at once then (0: one pull)
};

struct TargetCase {
  std::string name;
  std::vector<Word> words;  // in order; the feeder also comes on time every period between
  double want_s;            // the target after the last word
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class FillTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(FillTargetTest, TheTargetCoversWhatWasSeenAndFallsBackWithinSeconds) {
  const TargetCase& c = GetParam();
  FillTarget target(kLeast_s, kMostLate_s);
  double now_s = 0.0;
  for (const Word& word : c.words) {
    for (; now_s + kPeriod_s < word.at_s; now_s += kPeriod_s) {
      target.came(now_s, 0.0);
      target.took(now_s, kPull_s, kPull_s);
    }
    now_s = word.at_s;
    target.came(now_s, word.late_s);
    target.took(now_s, word.burst_s > 0 ? word.burst_s : kPull_s, kPull_s);
  }
  EXPECT_NEAR(target.target_s(), c.want_s, 1e-9);
}

// Held two to three seconds after it was seen: a second's slot and the two before it.
INSTANTIATE_TEST_SUITE_P(
    Words, FillTargetTest,
    ::testing::Values(
        TargetCase{"OnTime", {{10.0, 0.0, 0}}, kLeast_s},
        TargetCase{"EarlyIsOnTime", {{1.0, -0.015, 0}}, kLeast_s},
        TargetCase{"GrowsAtOnce", {{1.0, 0.040, 0}}, kLeast_s + 0.040},
        TargetCase{"HeldForTwoSeconds", {{1.9, 0.040, 0}, {3.99, 0.0, 0}}, kLeast_s + 0.040},
        TargetCase{"BackWithinThreeSeconds", {{1.0, 0.040, 0}, {4.0, 0.0, 0}}, kLeast_s},
        TargetCase{"BackToWhatTheLastSecondsSaw",
                   {{1.0, 0.040, 0}, {3.5, 0.020, 0}, {4.2, 0.0, 0}},
                   kLeast_s + 0.020},
        TargetCase{"ASmallerLatenessKeepsTheLarger",
                   {{1.0, 0.040, 0}, {2.0, 0.020, 0}, {3.5, 0.0, 0}},
                   kLeast_s + 0.040},
        TargetCase{
            "ALoadThatGoesOnKeepsItsTarget",
            {{1.0, 0.040, 0}, {3.0, 0.040, 0}, {5.0, 0.040, 0}, {7.0, 0.040, 0}, {9.5, 0, 0}},
            kLeast_s + 0.040},
        TargetCase{"UpToTheBound", {{1.0, kMostLate_s, 0}}, kLeast_s + kMostLate_s},
        // Loading the world holds the page's thread a quarter of a second once.
        TargetCase{"AOneOffHoldPastTheBoundIsNotTheRule", {{1.0, 0.250, 0}}, kLeast_s},
        TargetCase{"ABurstBeyondOnePull", {{1.0, 0.0, 0.030}}, kLeast_s + 0.030 - kPull_s},
        TargetCase{"ABurstAndALateFeederBoth",
                   {{1.0, 0.0, 0.030}, {1.5, 0.010, 0}},
                   kLeast_s + 0.030 - kPull_s + 0.010},
        TargetCase{"ABurstThatPassed", {{1.0, 0.0, 0.030}, {5.0, 0.0, 0}}, kLeast_s},
        TargetCase{"NoBurstBeyondTheMost", {{1.0, 0.0, 1.0}}, kLeast_s + FillTarget::kMostBurst_s}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace vemko::host
