// The short form of the soak: a random key script over the built demo content, played twice by
// the built program. Both runs end by themselves with status 0, on the closing screen, with the
// same last map screen; a run five times longer needs no more memory. The long form is
// bench/soak.sh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/png_reader.h"
#include "soak_keys/soak_script.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vemko {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSeed = 20240611;
constexpr std::int64_t kKeys = 5000;

const fs::path kBuild = fs::path(VEMKO_BINARY).parent_path();

class SoakRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_regular_file(kBuild / "game/Sprite.DAT") ||
        !fs::is_regular_file(kBuild / "disc/vemko.cue"))
      GTEST_FAIL() << "the demo content is not built in " << kBuild;
  }

  // Plays `keys` keys of the seed's script in a folder of its own, "run/NAME".
  testing::ProgramRun play(const std::string& name, std::int64_t keys) {
    const fs::path run_dir = dir.path() / name;
    dir.write(name + "/soak.keys", tools::soak_script(keys, kSeed));
    return testing::run_vemko(
        run_dir, {"--root", (kBuild / "game").string(), "--cd",
                  (kBuild / "disc/vemko.cue").string(), "--keys", "soak.keys", "--shots", "shots"});
  }
  std::string file(const std::string& relative) const {
    return testing::read_file(dir.path() / relative);
  }

  testing::TempDir dir;
};

TEST_F(SoakRunTest, TwoRunsOfTheSameScriptEndAlikeOnTheClosingScreen) {
  const testing::ProgramRun first = play("first", kKeys);
  const testing::ProgramRun second = play("second", kKeys);
  ASSERT_EQ(first.status, 0) << file("first/run.err");
  ASSERT_EQ(second.status, 0) << file("second/run.err");
  EXPECT_EQ(file("first/run.err"), "");

  // The script's last shots were taken, so no key was left over: the run ended on its last key.
  const std::string world = file("first/shots/world.png");
  ASSERT_FALSE(world.empty());
  EXPECT_EQ(file("second/shots/world.png"), world);
  EXPECT_EQ(file("second/shots/closing.png"), file("first/shots/closing.png"));
  EXPECT_NE(file("first/shots/closing.txt").find("You will be missed, dude!"), std::string::npos);

  // The last shot before the end is a map screen: 12 rows of tiles over 8 black pixel rows.
  const auto png = testing::read_png(dir.path() / "first/shots/world.png");
  ASSERT_TRUE(png);
  for (int y = 192; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(png->pixels[320 * y + x], 0) << x << ", " << y;
}

TEST_F(SoakRunTest, AFiveTimesLongerRunNeedsNoMoreMemory) {
  // Most of a run's resident memory is the shared libraries' pages (the codecs, SDL, GLib), and
  // how many of them one run touches varies by a megabyte or so from run to run, most of all
  // for the first run of a new build. The short run's figure is the larger of two, so that one
  // run that happened to touch few pages does not make the long run look as if it had grown.
  const testing::ProgramRun short_run = play("short", kKeys / 5);
  const testing::ProgramRun short_again = play("short-again", kKeys / 5);
  const testing::ProgramRun long_run = play("long", kKeys);
  ASSERT_EQ(short_run.status, 0) << file("short/run.err");
  ASSERT_EQ(short_again.status, 0) << file("short-again/run.err");
  ASSERT_EQ(long_run.status, 0) << file("long/run.err");
  ASSERT_GT(short_run.max_rss_kib, 0);
  const long short_kib = std::max(short_run.max_rss_kib, short_again.max_rss_kib);
  // Pictures, menus and maps are read again and again: what one screen needs, it gives back.
  constexpr long kSlack_kib = 1024;
  EXPECT_LE(long_run.max_rss_kib, short_kib + kSlack_kib)
      << short_run.max_rss_kib << " and " << short_again.max_rss_kib << " KiB for " << kKeys / 5
      << " keys";
}

}  // namespace
}  // namespace vemko
