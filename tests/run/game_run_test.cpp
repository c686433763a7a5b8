// One run of the game as the entries make it: its clock, its machine's cards, its disc, and the
// game played from the program's entry to the end the program gives.

#include "run/game_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "host/outputs/shot_folder.h"
#include "media/cue_sheet.h"
#include "support/temp_dir.h"

namespace vemko::run {
namespace {

TEST(GameRunTest, AScriptedRunsClockIsVirtualFromItsTimeOfDayAndStandsStill) {
  GameRun run(23 * 3600.0 + 59 * 60, hw::MachineConfig{});
  EXPECT_EQ(run.clock().now_s(), 0.0);
  EXPECT_EQ(run.clock().time_of_day_s(), 23 * 3600.0 + 59 * 60);
  EXPECT_EQ(run.clock().now_s(), 0.0);  // it moves only when the run moves it
  run.machine().advance_to(2.5);
  EXPECT_EQ(run.clock().now_s(), 2.5);
}

TEST(GameRunTest, TheMachineHasTheCardsTheEntryPlugsIn) {
  struct Case {
    hw::MachineConfig config;
    bool card;
  };
  for (const Case& c : {Case{{true, true}, true}, Case{{false, true}, false}}) {
    GameRun run(0.0, c.config);
    EXPECT_EQ(run.machine().sound_card() != nullptr, c.card);
  }
}

TEST(GameRunTest, ADiscThatCannotBeOpenedLeavesTheDriveEmptyAndSaysWhy) {
  const testing::TempDir dir;
  GameRun run(0.0, hw::MachineConfig{});
  const auto error = run.insert_disc(media::open_disc_image(dir.path() / "missing.cue"));
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("missing.cue"), std::string::npos) << *error;
  EXPECT_FALSE(run.machine().cd_drive().has_disc());
}

TEST(GameRunTest, PlayingEndsWithTheProgramsEndAsTheHostGaveIt) {
  const testing::TempDir root;
  GameRun run(12 * 3600.0, hw::MachineConfig{});
  // No key at all: the first wait for a key ends the run, as a key script that ran out does.
  run.start(std::make_unique<host::HeadlessHost>(run.machine(), host::KeyScript{},
                                                 std::make_unique<host::ShotFolder>(root.path())),
            {root.path(), {}, ""});
  const auto end = run.play();
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 2);
  EXPECT_EQ(end->reason, "the key script has no more keys");
}

TEST(GameRunTest, ARoutineThatReturnsByItselfHasNoEnd) {
  bool ran = false;
  EXPECT_FALSE(until_end([&ran] { ran = true; }));
  EXPECT_TRUE(ran);
  const auto end = until_end([] { throw platform::ProgramEnd{3, "closed"}; });
  ASSERT_TRUE(end);
  EXPECT_EQ(end->status, 3);
  EXPECT_EQ(end->reason, "closed");
}

}  // namespace
}  // namespace vemko::run
