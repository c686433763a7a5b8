// The built program, run headless with key scripts, as a player or a content maker runs it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/png_reader.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vemko {
namespace {

using testing::read_file;
using testing::run_vemko;
using namespace std::chrono_literals;

// With no pictures and no menus: the three logo pictures, Esc at the main menu and at the
// options menu that follows it, and the closing screen is next.
constexpr const char* kToClosingScreen = "key Enter Enter Enter Esc Esc\n";

// GoogleTest builds a new fixture for each test, so each starts with a temporary folder of its
// own. The program is started with that folder, and the relative names in its arguments and
// scripts are looked up from there.
class WholeRunTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
};

TEST_F(WholeRunTest, EndsOnTheClosingScreenWithItsFourteenRows) {
  // The shot has to come before the last Enter, because that key ends the closing screen and with
  // it the program.
  dir.write("play.keys", std::string(kToClosingScreen) +
                             "# the closing screen, then any key\nshot closing\nkey Enter\n");
  // The file's content plays no part. Writing it gives --root a folder that exists, without any
  // pictures or menus in it, which is what the key sequence to the closing screen counts on.
  dir.write("game/data/readme.txt", "");
  const auto run = run_vemko(dir.path(), {"--root", "game", "--keys", "play.keys"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string text = read_file(dir.path() / "closing.txt");
  // The text shot has one line for each of the 25 screen rows, blank ones included: 14 rows up to
  // the farewell, then 11 empty ones.
  const std::string expected =
      "The Adventures of Vemko Brane Demo\n\n\n\n"
      "Please direct all questions, comments, and other\n"
      "things to " VEMKO_TEST_CONTACT
      ".  Thank you for\n"
      "downloading this program.\n\n\n\n"
      "Dedicated to " VEMKO_TEST_DEDICATION
      "\n\n\n"
      "You will be missed, dude!\n"
      "\n\n\n\n\n\n\n\n\n\n\n";
  EXPECT_EQ(text, expected);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "closing.png"));
}

TEST_F(WholeRunTest, AFolderWithTheGamesOwnFilesIsTheGameAndAnyOtherDataFolderIsNot) {
  // Started from a home folder that happens to hold a data folder (of notes, of holiday pictures),
  // the game plays its demo and says nothing; from a folder with the tile sheet and the game's own
  // folders, or one given by --root, it plays that (here: a logo that is missing) and says in one
  // line what the folder lacks.
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> args;
    bool plays_the_demo;
    const char* said;  // the one line, when there is one
  };
  const Case cases[] = {
      {{"data/notes.txt"}, {}, true, nullptr},
      {{"data/images/holiday.png"}, {}, true, nullptr},
      {{"Sprite.DAT", "data/images/holiday.png"}, {}, true, nullptr},
      {{"Sprite.DAT", "data/images/x", "data/menus/x", "data/maps/x", "data/spr/x", "data/wavs/x"},
       {},
       false,
       "lacks 130 of the 131 files the game reads: data/images/quorlin.IMG, "},
      {{"empty/x"}, {"--root", "empty"}, false, "lacks every one of the 131 files the game reads"},
  };
  for (const Case& c : cases) {
    const std::string named = ::testing::PrintToString(c.files);
    testing::TempDir here;
    for (const std::string& file : c.files) here.write(file, "");
    if (!c.args.empty()) std::filesystem::remove(here.path() / "empty/x");
    here.write("play.keys", "shot logo\n");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--keys", "play.keys"});
    const auto run = run_vemko(here.path(), args);
    const auto logo = testing::read_png(here.path() / "logo.png");
    ASSERT_TRUE(logo) << named;
    const bool drawn = std::any_of(logo->pixels.begin(), logo->pixels.end(),
                                   [](std::uint8_t p) { return p != 0; });
    EXPECT_EQ(drawn, c.plays_the_demo) << named;
    // The notice is the first line; the script's end at the logo comes after it.
    const std::string first_line = run.err.substr(0, run.err.find('\n') + 1);
    if (c.said) {
      EXPECT_EQ(first_line.rfind("vemko: the game folder \"", 0), 0u) << named << ": " << run.err;
      EXPECT_NE(first_line.find(c.said), std::string::npos) << named << ": " << run.err;
      EXPECT_NE(first_line.find("; the game goes on without them\n"), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err.find("the game folder"), std::string::npos) << named << ": " << run.err;
    }
  }
}

// A game recorded in the window and ended by closing it replays headless to the same moment and
// ends there as the window did, with status 0 and not a word; the replay's sound is as long.
TEST_F(WholeRunTest, AKeyRecordOfAClosedWindowReplaysToItsEndWithStatusZero) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  // The window ends once its first picture is up, as one closed at once.
  const auto recorded = run_vemko(dir.path(), {"--scale", "1", "--record", "game.keys"},
                                  {.set = {{"SDL_AUDIODRIVER", "dummy"},
                                           {"VEMKO_REPORT_FIRST_FRAME", "1"},
                                           {"XDG_STATE_HOME", (dir.path() / "state").string()}}});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  const std::string record = read_file(dir.path() / "game.keys");
  ASSERT_TRUE(record.ends_with("\nend\n")) << record;
  const auto wait_at = record.rfind("\nwait ");
  ASSERT_NE(wait_at, std::string::npos) << record;
  const double closed_at_s = std::stod(record.substr(wait_at + 6));

  const auto replayed = run_vemko(dir.path(), {"--keys", "game.keys", "--audio-out", "replay.wav"});
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(replayed.err, "");
  const auto wav_bytes = std::filesystem::file_size(dir.path() / "replay.wav");
  EXPECT_NEAR((double(wav_bytes) - 44) / (44100.0 * 4), closed_at_s, 0.05) << record;
}

TEST_F(WholeRunTest, ShotsGoIntoTheirFolderWhichIsMadeWhenMissing) {
  // Neither out nor out/today exists beforehand, so both levels have to be created for the shot to
  // be saved.
  dir.write("play.keys", std::string(kToClosingScreen) + "shot first\nkey Enter\n");
  const auto run = run_vemko(dir.path(), {"--keys", "play.keys", "--shots", "out/today"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "out/today/first.png"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "out/today/first.txt"));
}

TEST_F(WholeRunTest, AScriptThatRunsOutStopsWithStatusTwo) {
  // The wait passes but no key follows, so the game is still waiting for input when the steps end.
  // That must stop the run with an error instead of leaving it hanging.
  dir.write("short.keys", "wait 1\n");
  const auto run = run_vemko(dir.path(), {"--keys", "short.keys"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("key script"), std::string::npos) << run.err;
}

TEST_F(WholeRunTest, AnUnreadableKeyScriptIsNamedWithItsLine) {
  // The first line is valid and the second names an unknown key, so the expected position
  // bad.keys:2 also shows that lines are counted from 1.
  dir.write("bad.keys", "key Enter\nkey Nope\n");
  const auto run = run_vemko(dir.path(), {"--keys", "bad.keys"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("bad.keys:2"), std::string::npos) << run.err;
  const auto missing = run_vemko(dir.path(), {"--keys", "nowhere.keys"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("nowhere.keys"), std::string::npos) << missing.err;
}

TEST_F(WholeRunTest, BadOptionsGiveTheirLineAndWhereTheHelpIsAndStatusTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"--frobnicate"},           {"--scale"},
      {"--scale", "zero"},        {"--clock-start", "25:00:00"},
      {"--clock-start", "nan"},   {"--clock-start", "inf"},
      {"--clock-start", "1e400"}, {"--audio-buffer", "nan"}};
  for (const auto& args : bad) {
    const std::string named = ::testing::PrintToString(args);
    const auto run = run_vemko(dir.path(), args);
    EXPECT_EQ(run.status, 2) << named;
    // One line of reason, then where the options are, as GNU programs say it.
    EXPECT_EQ(run.err.rfind("vemko: ", 0), 0u) << named << ": " << run.err;
    EXPECT_EQ(run.err.find('\n') + 1, run.err.find("Try 'vemko --help' for more information.\n"))
        << named << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << named << ": " << run.err;
  }
  for (const char* asked : {"--help", "-h"}) {
    const auto help = run_vemko(dir.path(), {asked});
    EXPECT_EQ(help.status, 0) << asked;
    EXPECT_NE(help.out.find("--headless"), std::string::npos) << asked;
    EXPECT_NE(help.out.find("vemko /debug starts the exploration at once"), std::string::npos);
  }
  for (const char* asked : {"--version", "-V"}) {
    const auto version = run_vemko(dir.path(), {asked});
    EXPECT_EQ(version.status, 0) << asked;
    EXPECT_EQ(version.out.rfind("vemko ", 0), 0u) << asked;
  }
}

TEST_F(WholeRunTest, WithoutADisplayItSaysToRunHeadless) {
  const auto run =
      run_vemko(dir.path(), {},
                {.unset = {"DISPLAY", "WAYLAND_DISPLAY"}, .set = {{"SDL_VIDEODRIVER", "x11"}}});
  // A window that cannot be opened gives 1, unlike the 2 for bad options and scripts. Forcing the
  // x11 driver with both display variables removed brings this about on a desktop machine as well.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST_F(WholeRunTest, AWindowWithoutASoundDeviceSaysSoInOneLine) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  // The window runs until its time limit ends it; whatever the machine's sound, stderr has at most
  // the one line, and no library speaks for itself.
  const auto run = run_vemko(dir.path(), {"--scale", "1"},
                             {.set = {{"SDL_AUDIODRIVER", "alsa"}}, .time_limit = 2s});
  EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // On a machine with working sound stderr may be empty, so the wording is checked only when
  // something was said. The exit status is not checked, since the time limit is what ends this
  // run.
  if (!run.err.empty()) {
    EXPECT_EQ(run.err.rfind("vemko: no sound: ", 0), 0u) << run.err;
  }
}

TEST_F(WholeRunTest, TheTraceShowsTheShakesPortWrites) {
  // 31 s at the closing screen: the idle shake starts at 30 s and writes the CRT controller.
  dir.write("idle.keys", std::string(kToClosingScreen) + "wait 31\nkey Enter\nkey Enter\n");
  const auto run = run_vemko(dir.path(), {"--keys", "idle.keys", "--trace", "trace.txt"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string trace = read_file(dir.path() / "trace.txt");
  // On VGA, port 03D4 selects a CRT controller register and 03D5 takes its value, so the order of
  // these lines matters. Register 09 must get 01 and register 08 must be written right after it;
  // the search stops before that last value, leaving it open.
  EXPECT_NE(trace.find("out 03D4 09\nout 03D5 01\nout 03D4 08\nout 03D5 "), std::string::npos)
      << trace.substr(0, 200);
  // Register 08 must also be set to 00 at some point; this search does not say where in the trace.
  EXPECT_NE(trace.find("out 03D4 08\nout 03D5 00\n"), std::string::npos);
}

TEST_F(WholeRunTest, PathsThatCannotBeUsedAreNamedWithWhatIsWrongAndStatusTwo) {
  // Each a path given or looked at on the way to the game, and the one line that names it.
  const std::string long_name(5000, 'a');
  struct Case {
    const char* what;
    std::vector<std::string> links;  // links made in the folder, each to itself
    std::vector<std::string> args;
    std::string said;
    bool in_removed_folder = false;
    std::vector<std::string> files = {};  // plain files beside the links
  };
  const Case cases[] = {
      {"--root a loop",
       {"loop"},
       {"--root", "loop"},
       "the game directory \"loop\" is a loop of symbolic links"},
      {"--shots a loop",
       {"loop"},
       {"--keys", "play.keys", "--shots", "loop"},
       "the shots folder \"loop\" is a loop of symbolic links"},
      {"--root a long name",
       {},
       {"--root", long_name},
       "the game directory \"" + long_name + "\" has a name too long"},
      {"--shots a long name",
       {},
       {"--keys", "play.keys", "--shots", long_name},
       "the shots folder \"" + long_name + "\" has a name too long"},
      {"--root a file",
       {},
       {"--root", "play.keys"},
       "the game directory \"play.keys\" is not a directory"},
      {"--root nothing",
       {},
       {"--root", "nowhere"},
       "the game directory \"nowhere\" does not exist"},
      {"a looping tile sheet here",
       {"Sprite.DAT"},
       {"--keys", "play.keys"},
       "Sprite.DAT\" is a loop of symbolic links"},
      {"a looping maps folder here",
       {"data/maps"},
       {"--keys", "play.keys"},
       "maps\" is a loop of symbolic links",
       false,
       {"Sprite.DAT"}},
      {"no current folder",
       {},
       {"--keys", (dir.path() / "play.keys").string()},
       "cannot get the current directory (No such file or directory)",
       true},
  };
  dir.write("play.keys", "shot logo\n");
  for (const Case& c : cases) {
    testing::TempDir here;
    here.write("play.keys", "shot logo\n");
    for (const std::string& file : c.files) here.write(file, "x");
    for (const std::string& link : c.links) {
      std::filesystem::create_directories((here.path() / link).parent_path());
      std::filesystem::create_symlink(std::filesystem::path(link).filename(), here.path() / link);
    }
    const auto run = run_vemko(here.path(), c.args, {.in_removed_folder = c.in_removed_folder});
    EXPECT_EQ(run.status, 2) << c.what << ": " << run.err;
    EXPECT_EQ(run.err.rfind("vemko: ", 0), 0u) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find(c.said + "\n"), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
  }
}

TEST_F(WholeRunTest, HeadlessWithoutAKeyScriptPlaysToTheFirstWaitAndSaysNoneWasGiven) {
  const auto run = run_vemko(dir.path(), {"--headless", "--trace", "trace.txt"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vemko: no key script was given (--keys FILE)\n");
  // The game got as far as its first picture: the palette was written.
  EXPECT_NE(read_file(dir.path() / "trace.txt").find("out 03C8 "), std::string::npos);
}

TEST_F(WholeRunTest, StepsLeftWhenTheGameHasEndedAreNamedByTheFirst) {
  struct Case {
    const char* after_the_end;
    std::string said;  // empty: nothing is left
  };
  // The Enter added after the common keys ends the game, so whatever follows it is left over. In
  // the last case that is four steps, two of them shots, and the wait is named because it comes
  // first.
  const Case cases[] = {
      {"", ""},
      {"shot after\n",
       "vemko: the game ended with 1 step of the key script left (1 of them a shot), "
       "the first \"shot after\"\n"},
      {"wait 2\nkey Esc\nshot a\nshot b\n",
       "vemko: the game ended with 4 steps of the key script left (2 of them shots), the first "
       "\"wait 2\"\n"},
  };
  for (const Case& c : cases) {
    dir.write("play.keys", std::string(kToClosingScreen) + "key Enter\n" + c.after_the_end);
    const auto run = run_vemko(dir.path(), {"--keys", "play.keys"});
    // Leftover steps are reported on stderr but do not turn a normal end into a failure.
    EXPECT_EQ(run.status, 0) << c.after_the_end;
    EXPECT_EQ(run.err, c.said) << c.after_the_end;
  }
}

}  // namespace
}  // namespace vemko
