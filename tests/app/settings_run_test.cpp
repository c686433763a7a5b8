// The built program with a settings file, as a player keeps one: where it is found, what it sets,
// the command line over it, a bad line, and the file --write-config makes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vemko {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_vemko;

// An empty game: the three logo pictures are missing, Esc twice reaches the closing screen.
constexpr const char* kClosingShot = "key Enter Enter Enter Esc Esc\nshot closing\nkey Enter\n";

class SettingsRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("my game/data/readme.txt", "");
    dir.write("play.keys", kClosingShot);
  }
  // The run with its settings in dir/config (XDG_CONFIG_HOME).
  testing::ProgramRun run(std::vector<std::string> args) {
    return run_vemko(dir.path(), std::move(args),
                     {.set = {{"XDG_CONFIG_HOME", config().string()}}});
  }
  fs::path config() const { return dir.path() / "config"; }
  fs::path settings() const { return config() / "vemko" / "vemko.conf"; }
  void write_settings(const std::string& text) const {
    fs::create_directories(settings().parent_path());
    std::ofstream(settings(), std::ios::trunc) << text;
  }

  testing::TempDir dir;
};

TEST_F(SettingsRunTest, TheFileOfDefaultsIsWrittenOnceAndReadsBackWhenEdited) {
  const auto written = run({"--write-config"});
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(written.out, "vemko: settings written to " + settings().string() + "\n");
  EXPECT_EQ(written.err, "");

  // The player uncomments two lines and gives them values, paths with blanks.
  std::string text = read_file(settings());
  for (const auto& [line, edited] :
       {std::pair<std::string, std::string>{"# root =\n",
                                            "root = " + (dir.path() / "my game").string() + "\n"},
        {"# shots = .\n", "shots = my shots\n"}}) {
    const auto at = text.find(line);
    ASSERT_NE(at, std::string::npos) << line << " in\n" << text;
    text.replace(at, line.size(), edited);
  }
  write_settings(text);
  const auto played = run({"--keys", "play.keys"});
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_TRUE(fs::exists(dir.path() / "my shots" / "closing.txt")) << played.err;

  // The command line wins.
  const auto over = run({"--keys", "play.keys", "--shots", "other"});
  EXPECT_EQ(over.status, 0) << over.err;
  EXPECT_TRUE(fs::exists(dir.path() / "other" / "closing.txt"));

  // A second --write-config leaves the player's file as it is.
  const auto again = run({"--write-config"});
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.err, "vemko: the settings file " + settings().string() +
                           " is there already; it stays as it is\n");
  EXPECT_EQ(read_file(settings()), text);
}

TEST_F(SettingsRunTest, ABadLineStopsTheStartInOneLineAndNoConfigReadsNone) {
  write_settings("# mine\nscale = 3\nfrobnicate = 1\n");
  const auto bad = run({"--keys", "play.keys", "--root", "my game"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "vemko: " + settings().string() + ":3: unknown setting 'frobnicate'\n");
  EXPECT_FALSE(fs::exists(dir.path() / "closing.txt"));

  const auto none = run({"--keys", "play.keys", "--root", "my game", "--no-config"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_TRUE(fs::exists(dir.path() / "closing.txt"));

  dir.write("other.conf", "shots = from other\n");
  const auto other = run({"--keys", "play.keys", "--root", "my game", "--config", "other.conf"});
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_TRUE(fs::exists(dir.path() / "from other" / "closing.txt"));
}

TEST_F(SettingsRunTest, WithoutXdgConfigHomeTheFileIsInTheHomeFoldersConfig) {
  dir.write("home/.config/vemko/vemko.conf", "shots = from home\n");
  const auto played =
      run_vemko(dir.path(), {"--keys", "play.keys", "--root", "my game"},
                {.unset = {"XDG_CONFIG_HOME"}, .set = {{"HOME", (dir.path() / "home").string()}}});
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_TRUE(fs::exists(dir.path() / "from home" / "closing.txt")) << played.err;
}

TEST_F(SettingsRunTest, TheWindowIsRememberedUnlessTheOptionsChooseIt) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  const fs::path state = dir.path() / "state";
  const fs::path file = state / "vemko" / "window.conf";
  // Each run ends once its first picture is up, as a window that is closed at once.
  const auto window = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--root", "my game"});
    return run_vemko(dir.path(), args,
                     {.set = {{"XDG_STATE_HOME", state.string()},
                              {"XDG_CONFIG_HOME", config().string()},
                              {"SDL_AUDIODRIVER", "dummy"},
                              {"VEMKO_REPORT_FIRST_FRAME", "1"}}});
  };
  dir.write("state/vemko/window.conf", "width = 500\nheight = 400\nfullscreen = false\n");
  const auto first = window({});
  ASSERT_EQ(first.status, 0) << first.err;
  if (first.err.find("first frame") == std::string::npos) GTEST_SKIP() << first.err;
  EXPECT_NE(read_file(file).find("width = 500\nheight = 400\nfullscreen = false\n"),
            std::string::npos)
      << read_file(file);

  // Chosen on the command line or in the file: used, and not remembered.
  const auto scaled = window({"--scale", "1"});
  ASSERT_EQ(scaled.status, 0) << scaled.err;
  EXPECT_NE(read_file(file).find("width = 500\nheight = 400\n"), std::string::npos)
      << read_file(file);
  write_settings("fullscreen = true\n");
  const auto full = window({});
  ASSERT_EQ(full.status, 0) << full.err;
  EXPECT_NE(read_file(file).find("width = 500\nheight = 400\nfullscreen = false\n"),
            std::string::npos)
      << read_file(file);

  // A bad file is no memory, and the run writes a good one over it.
  write_settings("");
  std::ofstream(file, std::ios::trunc) << "width = 500\n";
  const auto after_bad = window({"--scale", "2"});
  ASSERT_EQ(after_bad.status, 0) << after_bad.err;
  // Nothing is said of it: the one line of the program's is the empty game folder's.
  EXPECT_EQ(after_bad.err.find("window"), std::string::npos) << after_bad.err;
  EXPECT_EQ(after_bad.err.find("vemko:", 1), std::string::npos) << after_bad.err;
  EXPECT_NE(read_file(file).find("fullscreen = false\n"), std::string::npos) << read_file(file);
  EXPECT_EQ(read_file(file).find("width"), std::string::npos) << read_file(file);
}

}  // namespace
}  // namespace vemko
