// The fill level under a device clock that runs fast or slow, over hours of virtual time: the
// machine's side renders by the system clock (a render period's worth every period, woken a
// little late now and then), the device pulls its block by its own clock and reads the ring at
// the pace the control says. An ideal resampler: the device's frames cost 1 + c input frames.

#include "host/sound/fill_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>

namespace vemko::host {
namespace {

constexpr double kRate_hz = 44100;
constexpr double kBlockFrames = 441;           // the device's pull
constexpr double kPeriod_s = 0.005;            // the render period
constexpr double kTarget = 441 + 220.5 + 441;  // block + period + 10 ms of slack

struct DriftCase {
  double device_ppm;  // how fast the device's clock runs against the system's
  double hours;
};
// As the case's name: "DriftMinus100ppm_3Hours".
void PrintTo(const DriftCase& c, std::ostream* os) {
  *os << "Drift" << (c.device_ppm < 0 ? "Minus" : "") << std::abs(c.device_ppm) << "ppm_" << c.hours
      << "Hours";
}

class FillControlDriftTest : public ::testing::TestWithParam<DriftCase> {};

TEST_P(FillControlDriftTest, TheLevelStaysAtTheTargetAndTheCorrectionFindsTheClock) {
  const DriftCase c = GetParam();
  FillControl control(kTarget, kRate_hz);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> late_s(0.0, 0.002);  // a render woken up to 2 ms late

  const double pull_every_s = kBlockFrames / (kRate_hz * (1 + c.device_ppm * 1e-6));
  const double end_s = c.hours * 3600;
  double rendered_to_s = 0;  // the machine's side has rendered the sound up to here
  double next_render_s = kPeriod_s;
  double read_frames = 0;                   // what the device has taken from the ring, fractional
  double next_pull_s = kTarget / kRate_hz;  // the device starts once the target is there
  double lowest = 1e9, highest = 0, correction_sum = 0;
  long pulls_settled = 0;
  for (double t = next_pull_s; t < end_s; t = next_pull_s) {
    while (next_render_s <= t) {
      rendered_to_s = next_render_s;
      next_render_s += kPeriod_s + late_s(random);
    }
    const double level = rendered_to_s * kRate_hz - read_frames;
    const double correction = control.update(level, kBlockFrames / kRate_hz);
    ASSERT_LE(std::abs(correction), FillControl::kMaxCorrection);
    read_frames += kBlockFrames * (1 + correction);
    const double after = rendered_to_s * kRate_hz - read_frames;
    if (t > 120) {  // settled after two minutes
      lowest = std::min(lowest, after);
      highest = std::max(highest, level);
      correction_sum += correction;
      ++pulls_settled;
    }
    next_pull_s += pull_every_s;
  }
  // Never dry and never far above the target: well inside the 10 ms of slack either way.
  EXPECT_GT(lowest, kTarget - kBlockFrames - 220.5 - 0.006 * kRate_hz);
  EXPECT_LT(highest, kTarget + 220.5 + 0.006 * kRate_hz);
  // Reading one frame for each the system renders: 1 + c = 1 / (1 + drift).
  const double expected = 1 / (1 + c.device_ppm * 1e-6) - 1;
  EXPECT_NEAR(correction_sum / static_cast<double>(pulls_settled), expected, 2e-6);
}

INSTANTIATE_TEST_SUITE_P(Clocks, FillControlDriftTest,
                         ::testing::Values(DriftCase{100, 3}, DriftCase{-100, 3}, DriftCase{0, 1},
                                           DriftCase{2000, 1}),
                         ::testing::PrintToStringParamName());

// A clock further off than the correction can follow is followed as far as it goes.
TEST(FillControlTest, TheCorrectionNeverPassesItsBound) {
  FillControl control(1000, kRate_hz);
  for (int i = 0; i < 100000; ++i) {
    EXPECT_LE(std::abs(control.update(i % 2 ? 1e6 : 0, 0.01)), FillControl::kMaxCorrection);
  }
  for (int i = 0; i < 10000; ++i) control.update(1e6, 0.01);
  EXPECT_DOUBLE_EQ(control.correction(), FillControl::kMaxCorrection);
}

}  // namespace
}  // namespace vemko::host
