/*
 * Checks which folder captures_folder() picks and that it makes the folder. Each case lays out a
 * home folder in a temporary directory, then forks a child that changes its own environment, asks
 * for the folder and sends the path or the error back through a pipe. The environment of the test
 * process itself stays as it was. A setting comes first; then a video tries the videos folder,
 * both kinds try the pictures folder, and the data folder is the last resort.
 */
#include "host/options/captures_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace vemko::host {
namespace {

namespace fs = std::filesystem;

// captures_folder() in a child process with the environment changed: GLib reads the player's
// folders once a process, so each case needs a process of its own. The folder, or "error: ..."
std::string captures_folder_in_child(const std::vector<std::pair<std::string, std::string>>& set,
                                     const std::vector<std::string>& unset,
                                     const std::optional<fs::path>& setting,
                                     CaptureKind kind = CaptureKind::kScreenshot) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    // Names are removed before others are set, so a name in both lists ends up set.
    for (const auto& name : unset) unsetenv(name.c_str());
    for (const auto& [name, value] : set) setenv(name.c_str(), value.c_str(), 1);
    std::string error;
    const auto folder = captures_folder(setting, kind, error);
    const std::string answer = folder ? folder->string() : "error: " + error;
    const bool written =
        write(ends[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    // _exit() skips the exit handlers and the output buffers copied from the parent, which could
    // otherwise print the test's pending output twice.
    _exit(written ? 0 : 1);
  }
  // The parent has to close its own copy of the write end: read() reports the end only when no
  // writer is left, so the loop below would never finish.
  close(ends[1]);
  std::string answer;
  char buffer[256];
  // An answer longer than the buffer arrives in pieces. Both 0, the end, and a negative result, an
  // error, stop the loop.
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  int status = 0;
  // Collects the child so that it does not stay behind as a zombie. This comes after the reading,
  // since a child stuck on a full pipe would never exit.
  waitpid(pid, &status, 0);
  return answer;
}

TEST(CapturesFolderTest, TheSettingElseThePicturesFolderElseTheDataFolderMadeWhenMissing) {
  struct Case {
    const char* name;
    const char* user_dirs;  // user-dirs.dirs; nullptr: none
    // Whether home/Bilder exists; when false, user-dirs.dirs names a folder that is not there.
    bool pictures_there;
    bool data_home_set;
    std::optional<fs::path> setting;  // relative to the test's folder
    fs::path expected;                // relative to the test's folder
    CaptureKind kind = CaptureKind::kScreenshot;
  };
  // The desktop's folders for pictures and videos, in the player's language.
  constexpr const char* kBoth =
      "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n";
  const Case cases[] = {
      {"the desktop's pictures folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, true,
       std::nullopt, "home/Bilder/Vemko"},
      {"a pictures folder that is not there", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, true,
       std::nullopt, "data/vemko/captures"},
      {"the home folder as the pictures folder", "XDG_PICTURES_DIR=\"$HOME/\"\n", true, true,
       std::nullopt, "data/vemko/captures"},
      {"no user-dirs.dirs", nullptr, true, true, std::nullopt, "data/vemko/captures"},
      {"no user-dirs.dirs nor XDG_DATA_HOME", nullptr, true, false, std::nullopt,
       "home/.local/share/vemko/captures"},
      {"the setting, with blanks", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, true,
       "my captures/old games", "my captures/old games"},
      {"a screenshot beside a videos folder", kBoth, true, true, std::nullopt, "home/Bilder/Vemko"},
      {"a video in the videos folder", kBoth, true, true, std::nullopt, "home/Videos/Vemko",
       CaptureKind::kVideo},
      {"a video without a videos folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, true,
       std::nullopt, "home/Bilder/Vemko", CaptureKind::kVideo},
      {"a video where the videos folder is the home folder",
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"$HOME/\"\n", true, true, std::nullopt,
       "home/Bilder/Vemko", CaptureKind::kVideo},
      {"a video by the setting", kBoth, true, true, "my captures", "my captures",
       CaptureKind::kVideo},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    if (c.pictures_there) fs::create_directories(home / "Bilder");
    // Made in each case, so a video misses this folder only because of what user-dirs.dirs says.
    fs::create_directories(home / "Videos");
    if (c.user_dirs != nullptr) dir.write("home/.config/user-dirs.dirs", c.user_dirs);
    // Both point into the temporary folder, so that GLib reads the case's user-dirs.dirs and not
    // that of whoever runs the tests.
    std::vector<std::pair<std::string, std::string>> set = {
        {"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / ".config").string()}};
    std::vector<std::string> unset;
    if (c.data_home_set) {
      set.emplace_back("XDG_DATA_HOME", (dir.path() / "data").string());
    } else {
      // The variable may be set where the tests run, so it has to be removed to reach the default,
      // .local/share under HOME.
      unset.push_back("XDG_DATA_HOME");
    }
    const auto setting = c.setting ? std::optional(dir.path() / *c.setting) : std::nullopt;
    EXPECT_EQ(captures_folder_in_child(set, unset, setting, c.kind),
              (dir.path() / c.expected).string())
        << c.name;
    // The test makes none of the expected folders itself, only parents such as home/Bilder, so
    // finding one here shows that the call made it.
    EXPECT_TRUE(fs::is_directory(dir.path() / c.expected)) << c.name;
  }
}

TEST(CapturesFolderTest, AFolderThatCannotBeMadeSaysWhichInOneLine) {
  testing::TempDir dir;
  // A plain file stands where a parent folder is needed, so making the folder fails whatever
  // rights the user has.
  dir.write("in the way", "a file");
  const fs::path folder = dir.path() / "in the way" / "captures";
  const std::string answer = captures_folder_in_child({}, {}, folder);
  // Only the start is compared, up to the full path; the rest of the message is left open but must
  // not break the line.
  EXPECT_EQ(answer.rfind("error: cannot make the captures folder " + folder.string(), 0), 0u)
      << answer;
  EXPECT_EQ(answer.find('\n'), std::string::npos) << answer;
}

}  // namespace
}  // namespace vemko::host
