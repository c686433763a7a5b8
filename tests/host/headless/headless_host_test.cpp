#include "host/headless/headless_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hardware/machine.h"
#include "host/outputs/shot_folder.h"
#include "host/png_reader.h"
#include "support/temp_dir.h"

namespace vemko::host {
namespace {

constexpr hw::BiosKey kA{'a', 0x1E};
constexpr hw::BiosKey kB{'b', 0x30};
constexpr hw::BiosKey kEnter{13, 0x1C};
constexpr double kFrameS = 1.0 / hw::kVgaFrameHz;

class HeadlessHostTest : public ::testing::Test {
 protected:
  HeadlessHost host_for(std::vector<ScriptStep> steps) {
    return HeadlessHost(machine, {std::move(steps)}, std::make_unique<ShotFolder>(shots.path()));
  }
  // The character of the key the program would read next, taken out; -1 when the buffer is empty.
  int take_key() {
    const auto key = machine.keyboard().take();
    return key ? key->character : -1;
  }

  hw::VirtualClock clock;
  hw::Machine machine{clock};
  testing::TempDir shots;
};

TEST_F(HeadlessHostTest, KeysComeOnePerWaitWithoutTimePassing) {
  HeadlessHost host = host_for({KeyStep{kA}, KeyStep{kB}});
  EXPECT_FALSE(host.wait({}));
  // The first key is not read yet: the host gives nothing more.
  EXPECT_FALSE(host.wait({}));
  EXPECT_EQ(host.steps_left(), 1u);
  EXPECT_EQ(take_key(), 'a');
  EXPECT_EQ(take_key(), -1);
  EXPECT_FALSE(host.wait({std::nullopt, true}));
  EXPECT_EQ(take_key(), 'b');
  EXPECT_EQ(clock.now_s(), 0.0);
}

TEST_F(HeadlessHostTest, StopsWithStatusTwoWhenTheScriptIsUsedUp) {
  HeadlessHost host = host_for({KeyStep{kA}});
  EXPECT_FALSE(host.wait({}));
  EXPECT_EQ(take_key(), 'a');
  const auto stop = host.wait({5.0});
  ASSERT_TRUE(stop) << "the host went on without keys";
  EXPECT_EQ(stop->status, 2);
  EXPECT_EQ(stop->reason, "the key script has no more keys");
  EXPECT_EQ(clock.now_s(), 0.0);
}

TEST_F(HeadlessHostTest, AWaitIsSplitAtTheTimersDeadlines) {
  HeadlessHost host = host_for({WaitStep{2.0}, KeyStep{kEnter}});
  std::vector<double> times;
  for (const double deadline : {0.5, 1.5, 9.0}) {
    EXPECT_FALSE(host.wait({deadline}));
    times.push_back(clock.now_s());
    EXPECT_TRUE(machine.keyboard().empty());
  }
  EXPECT_EQ(times, (std::vector<double>{0.5, 1.5, 2.0}));
  // The wait is over; the next check point gives the key, with no more time passing.
  EXPECT_FALSE(host.wait({}));
  EXPECT_EQ(clock.now_s(), 2.0);
  EXPECT_EQ(take_key(), 13);
}

TEST_F(HeadlessHostTest, AFramePacedWaitStopsAtEveryFrameSinceSwitchOn) {
  clock.advance_to(0.02);  // between frames 1 and 2
  HeadlessHost host = host_for({WaitStep{0.05}, KeyStep{kEnter}});
  std::vector<double> times;
  while (machine.keyboard().empty()) {
    EXPECT_FALSE(host.wait({std::nullopt, true}));
    times.push_back(clock.now_s());
  }
  // Frames at 2, 3, 4 and 5 periods (0.0285 .. 0.0713 s); the wait ends at 0.07 in between.
  ASSERT_EQ(times.size(), 5u);
  EXPECT_DOUBLE_EQ(times[0], 2 * kFrameS);
  EXPECT_DOUBLE_EQ(times[1], 3 * kFrameS);
  EXPECT_DOUBLE_EQ(times[2], 4 * kFrameS);
  EXPECT_DOUBLE_EQ(times[3], 0.07);
  EXPECT_DOUBLE_EQ(times[4], 0.07);  // the key, at once
  EXPECT_EQ(take_key(), 13);
}

TEST_F(HeadlessHostTest, TheEarlierOfDeadlineAndFrameEndsAStretch) {
  HeadlessHost host = host_for({WaitStep{1.0}});
  EXPECT_FALSE(host.wait({0.005, true}));
  EXPECT_DOUBLE_EQ(clock.now_s(), 0.005);
  EXPECT_FALSE(host.wait({0.5, true}));
  EXPECT_DOUBLE_EQ(clock.now_s(), kFrameS);
}

TEST_F(HeadlessHostTest, AZeroWaitTakesNoTimeAndGoesOn) {
  HeadlessHost host = host_for({WaitStep{0}, KeyStep{kA}});
  EXPECT_FALSE(host.wait({}));
  EXPECT_EQ(take_key(), 'a');
  EXPECT_EQ(clock.now_s(), 0.0);
}

TEST_F(HeadlessHostTest, AKeyInTheBufferReturnsAtOnceAndKeepsTheScript) {
  HeadlessHost host = host_for({WaitStep{3}, KeyStep{kA}});
  machine.keyboard().type(kB);
  EXPECT_FALSE(host.wait({1.0, true}));
  EXPECT_EQ(clock.now_s(), 0.0);
  EXPECT_EQ(host.steps_left(), 2u);
  EXPECT_EQ(take_key(), 'b');
}

TEST_F(HeadlessHostTest, AShotBetweenWaitsShowsTheScreenAtThatTime) {
  machine.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
  HeadlessHost host =
      host_for({WaitStep{1}, ShotStep{"middle"}, WaitStep{1}, ShotStep{"end"}, KeyStep{kEnter}});
  EXPECT_FALSE(host.wait({}));
  EXPECT_EQ(clock.now_s(), 1.0);
  EXPECT_FALSE(std::filesystem::exists(shots.path() / "middle.png"));

  machine.memory().write8(hw::kGraphicsMemory, 42);  // the program draws while the wait goes on
  EXPECT_FALSE(host.wait({}));
  EXPECT_EQ(clock.now_s(), 2.0);
  machine.memory().write8(hw::kGraphicsMemory, 43);
  EXPECT_FALSE(host.wait({}));
  EXPECT_EQ(take_key(), 13);

  const auto middle = testing::read_png(shots.path() / "middle.png");
  const auto end = testing::read_png(shots.path() / "end.png");
  ASSERT_TRUE(middle && end);
  EXPECT_EQ(middle->pixels[0], 42);
  EXPECT_EQ(end->pixels[0], 43);
}

TEST_F(HeadlessHostTest, AShotThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  HeadlessHost host(machine, {{ShotStep{"lost"}, KeyStep{kA}}},
                    std::make_unique<ShotFolder>(shots.path() / "missing"));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(host.wait({}));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(take_key(), 'a');
  EXPECT_NE(said.find("lost.png"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

// A sink that keeps the names it was handed, and refuses the ones it is told to.
class NameList : public ShotSink {
 public:
  explicit NameList(std::vector<std::string>& names) : names_(names) {}
  std::optional<std::string> keep(const hw::Machine&, const std::string& name) override {
    names_.push_back(name);
    if (name == "refused") return "no room for " + name;
    return std::nullopt;
  }

 private:
  std::vector<std::string>& names_;
};

TEST_F(HeadlessHostTest, ShotsGoToTheSinkItIsHandedByName) {
  std::vector<std::string> names;
  HeadlessHost host(
      machine,
      {{ShotStep{"first"}, ShotStep{"refused"}, WaitStep{1}, ShotStep{"later"}, KeyStep{kA}}},
      std::make_unique<NameList>(names));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(host.wait({}));
  EXPECT_EQ(names, (std::vector<std::string>{"first", "refused"}));
  EXPECT_FALSE(host.wait({}));
  EXPECT_EQ(take_key(), 'a');
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vemko: no room for refused\n");
  EXPECT_EQ(names, (std::vector<std::string>{"first", "refused", "later"}));
  EXPECT_TRUE(std::filesystem::is_empty(shots.path()));
}

}  // namespace
}  // namespace vemko::host
