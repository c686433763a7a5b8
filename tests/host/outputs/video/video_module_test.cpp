// The video module (host/video_module.h): a run without a video loads none of FFmpeg's libraries
// and no GLib (which only some of FFmpeg's libraries bring), a run with --video-out loads the
// module beside the program, and a program whose module is missing or of another build says so in
// one line and writes no video.

#include "host/outputs/video/video_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vemko {
namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(VEMKO_BINARY).parent_path();

// The file names of every shared library the dynamic loader loaded into a run, from its own
// report (LD_DEBUG=files): those the program needs and those loaded while it ran.
std::set<std::string> libraries_loaded(const fs::path& dir, std::vector<std::string> args,
                                       testing::RunOptions options = {}) {
  const fs::path report = dir / "loader";
  options.set.emplace_back("LD_DEBUG", "files");
  options.set.emplace_back("LD_DEBUG_OUTPUT", report.string());
  testing::run_vemko(dir, std::move(args), options);
  std::set<std::string> loaded;
  const std::regex file_line(R"(file=(\S+) \[)");
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind("loader.", 0) != 0) continue;
    const std::string text = testing::read_file(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), file_line), end; m != end; ++m)
      loaded.insert(fs::path((*m)[1].str()).filename().string());
    fs::remove(entry.path());
  }
  return loaded;
}

bool any_named(const std::set<std::string>& loaded, const std::vector<std::string>& prefixes) {
  return std::any_of(loaded.begin(), loaded.end(), [&prefixes](const std::string& name) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&name](const std::string& p) { return name.rfind(p, 0) == 0; });
  });
}

const std::vector<std::string> kVideoLibraries = {"libavcodec", "libavformat", "libavutil",
                                                  "libswscale", "libswresample"};
const std::vector<std::string> kGlib = {"libglib-2.0", "libgio-2.0", "libgobject-2.0"};

TEST(VideoModuleTest, OnlyARunWithAVideoLoadsTheModuleAndFfmpegAndGlib) {
  testing::TempDir dir;
  dir.write("short.keys", "wait 1\nshot logo\n");
  const std::vector<std::string> run = {
      "--root", (kBuild / "game").string(), "--keys", "short.keys", "--shots", "shots"};
  const struct {
    const char* name;
    std::vector<std::string> more;
    bool video;
  } kCases[] = {
      {"--version", {"--version"}, false},
      {"a headless run", {}, false},
      {"a headless run with a WAV capture", {"--audio-out", "run.wav"}, false},
      {"a headless run with a video", {"--video-out", "run.mp4"}, true},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = c.more;
    if (c.more != std::vector<std::string>{"--version"})
      args.insert(args.begin(), run.begin(), run.end());
    const std::set<std::string> loaded = libraries_loaded(dir.path(), args);
    ASSERT_TRUE(loaded.count("libc.so.6")) << c.name << ": the loader's report was not read";
    EXPECT_EQ(loaded.count(host::kVideoModuleName) == 1, c.video) << c.name;
    EXPECT_EQ(any_named(loaded, kVideoLibraries), c.video) << c.name;
    // GLib comes only with FFmpeg's own libraries, which some of them link.
    if (!c.video) {
      EXPECT_FALSE(any_named(loaded, kGlib)) << c.name;
    }
  }
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "run.mp4"));
}

// The program copied into a folder of its own, with `module` beside it as its video module, or
// none.
fs::path program_copy(const testing::TempDir& dir, const std::optional<fs::path>& module) {
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  fs::copy_file(VEMKO_BINARY, bin / "vemko");
  if (module) fs::copy_file(*module, bin / host::kVideoModuleName);
  return bin / "vemko";
}

TEST(VideoModuleTest, AMissingOrStaleModuleIsSaidInOneLineAndNoVideoIsWritten) {
  const struct {
    const char* name;
    std::optional<fs::path> module;
    const char* said;
  } kCases[] = {
      {"no module", std::nullopt, "there is no video module ("},
      {"a module of another build", fs::path(VEMKO_STALE_VIDEO_MODULE), "is of another version"},
  };
  for (const auto& c : kCases) {
    testing::TempDir dir;
    const fs::path program = program_copy(dir, c.module);
    dir.write("short.keys", "wait 1\nshot logo\n");
    // Another folder holds the build's module: it is never looked for in the current folder.
    fs::copy_file(kBuild / host::kVideoModuleName, dir.path() / host::kVideoModuleName);
    testing::RunOptions options;
    options.program = program;
    const testing::ProgramRun result =
        testing::run_vemko(dir.path(),
                           {"--root", (kBuild / "game").string(), "--keys", "short.keys", "--shots",
                            "shots", "--video-out", "run.mp4"},
                           options);
    // As an output that cannot be opened: before the run, with status 2.
    EXPECT_EQ(result.status, 2) << c.name << ": " << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
        << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find((dir.path() / "bin").string()), std::string::npos)
        << c.name << ": " << result.err;
    EXPECT_FALSE(fs::exists(dir.path() / "run.mp4")) << c.name;

    // Without a video the copy plays as the build's program does.
    const std::vector<std::string> plain_args = {
        "--root", (kBuild / "game").string(), "--keys", "short.keys", "--shots", "shots"};
    const testing::ProgramRun built = testing::run_vemko(dir.path(), plain_args);
    fs::remove_all(dir.path() / "shots");
    const testing::ProgramRun plain = testing::run_vemko(dir.path(), plain_args, options);
    EXPECT_EQ(plain.status, built.status) << c.name << ": " << plain.err;
    EXPECT_EQ(plain.err, built.err) << c.name;
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "shots/logo.png")) << c.name;
  }
}

TEST(VideoModuleTest, IsLookedForBesideTheProgramThenInTheInstalledLibraryFolder) {
  const auto places = host::video_module_places("/opt/game/bin/vemko");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], fs::path("/opt/game/bin/vemko-video.so"));
  // The installed folder is under the same prefix, whatever it is.
  EXPECT_EQ(places[1].string().rfind("/opt/game/lib", 0), 0u) << places[1];
  EXPECT_EQ(places[1].filename(), "vemko-video.so");
  EXPECT_EQ(places[1].parent_path().filename(), "vemko");
}

}  // namespace
}  // namespace vemko
