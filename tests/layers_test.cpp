// The layers keep to themselves: only the window talks to SDL and only the video writer to FFmpeg,
// the devices know nothing above them and no file format, the host knows no game and its folders
// keep their order, and the game reaches the machine only through the platform. And the standard
// library is the standard library: nothing of ours is added to it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // relative to src/
  std::string target;
};

// The includes of one file under src/.
std::vector<Include> includes_in_file(const std::string& file) {
  static const std::regex include_line(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<Include> found;
  std::ifstream in(fs::path(VEMKO_SOURCE_DIR) / "src" / file);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_search(line, m, include_line)) found.push_back({file, m[1]});
  }
  return found;
}

std::vector<Include> includes_in(const std::string& folder) {
  std::vector<Include> found;
  const fs::path root = fs::path(VEMKO_SOURCE_DIR) / "src";
  // A folder renamed or gone would switch its rules off unseen.
  EXPECT_TRUE(fs::is_directory(root / folder)) << "src/" << folder << " is missing";
  if (!fs::is_directory(root / folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    if (!entry.is_regular_file()) continue;
    for (Include& inc : includes_in_file(fs::relative(entry.path(), root).string())) {
      found.push_back(std::move(inc));
    }
  }
  return found;
}

bool starts_with_any(const std::string& s, const std::set<std::string>& prefixes) {
  for (const auto& p : prefixes)
    if (s.rfind(p, 0) == 0) return true;
  return false;
}

// The game's folders, each with those it may include: itself and the folders under it, in the
// order of who calls whom.
const std::vector<std::pair<std::string, std::set<std::string>>> kGameLayers = {
    {"game", {"game/"}},
    {"cdaudio", {"game/", "cdaudio/"}},
    {"screen", {"game/", "cdaudio/", "screen/"}},
    {"sound", {"game/", "cdaudio/", "screen/", "sound/"}},
    {"world", {"game/", "screen/", "sound/", "cdaudio/", "world/"}},
    {"app", {"game/", "screen/", "sound/", "cdaudio/", "world/", "app/"}},
};
const std::set<std::string> kGameFolders = {"game/",  "screen/",  "world/",
                                            "sound/", "cdaudio/", "app/"};

// Every project header a file reaches, through its includes and theirs.
std::set<std::string> reached_from(const std::string& file) {
  const fs::path root = fs::path(VEMKO_SOURCE_DIR) / "src";
  const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::set<std::string> seen;
  std::vector<std::string> todo = {file};
  while (!todo.empty()) {
    const std::string next = todo.back();
    todo.pop_back();
    std::ifstream in(root / next);
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (std::regex_search(line, m, include_line) && fs::exists(root / m[1].str()) &&
          seen.insert(m[1]).second) {
        todo.push_back(m[1]);
      }
    }
  }
  return seen;
}

// Whether a source declares something in namespace std: it opens the namespace (or one inside
// it), or names a class of it as the one it declares. A using-directive declares nothing.
bool declares_in_std(const std::string& source) {
  static const std::regex opens(R"(^\s*(inline\s+)?namespace\s+std\s*(\{|::|$))");
  static const std::regex names(R"(^\s*(template\s*<[^>]*>\s*)?(struct|class|union)\s+std::)");
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, opens) || std::regex_search(line, names)) return true;
  }
  return false;
}

TEST(LayersTest, WhatDeclaresInNamespaceStdIsRecognised) {
  EXPECT_TRUE(declares_in_std("#include <charconv>\n\nnamespace std {\ninline int f();\n}\n"));
  EXPECT_TRUE(declares_in_std("namespace std::chrono {\n}\n"));
  EXPECT_TRUE(declares_in_std("  namespace std\n{\n}\n"));
  EXPECT_TRUE(declares_in_std("template <>\nstruct std::hash<Key> {};\n"));
  EXPECT_TRUE(declares_in_std("template <> struct std::hash<Key> {};\n"));
  EXPECT_FALSE(declares_in_std("using namespace std::chrono;\nstd::string s;\n"));
  EXPECT_FALSE(declares_in_std("namespace vemko::host {\nstruct standard {};\n}\n"));
  EXPECT_FALSE(declares_in_std("namespace stdio_files {\n}\n"));
}

TEST(LayersTest, NoSourceDeclaresAnythingInNamespaceStd) {
  const fs::path root = fs::path(VEMKO_SOURCE_DIR) / "src";
  int sources = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = entry.path().extension().string();
    if (extension != ".h" && extension != ".cpp") continue;
    ++sources;
    std::ifstream in(entry.path());
    const std::string source((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_FALSE(declares_in_std(source)) << fs::relative(entry.path(), root).string();
  }
  EXPECT_GT(sources, 0);
}

// The text of a file under src/; empty when there is none.
std::string source_text(const std::string& file) {
  std::ifstream in(fs::path(VEMKO_SOURCE_DIR) / "src" / file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every source and header under src/, relative to it.
std::vector<std::string> all_sources() {
  const fs::path root = fs::path(VEMKO_SOURCE_DIR) / "src";
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
      found.push_back(fs::relative(entry.path(), root).string());
  }
  return found;
}

// Each outside library's headers in the one folder (or file) that speaks to it.
TEST(LayersTest, EachOutsideLibraryIsIncludedInItsOneFolder) {
  struct Library {
    std::string name;
    std::set<std::string> headers;  // how its includes begin
    std::string home;               // the folder or file under src/ that alone includes them
  };
  const Library libraries[] = {
      {"SDL", {"SDL"}, "host/window/"},
      {"FFmpeg",
       {"libavcodec/", "libavformat/", "libavutil/", "libswscale/", "libswresample/",
        "libavfilter/", "libavdevice/"},
       "host/outputs/video/module/"},
      {"libpulse", {"pulse/"}, "host/window/parts/pulse_server.cpp"},
  };
  const fs::path root = fs::path(VEMKO_SOURCE_DIR) / "src";
  const std::regex system_include(R"(^\s*#\s*include\s*<([^>]+)>)");
  std::map<std::string, int> included;
  for (const std::string& file : all_sources()) {
    std::ifstream in(root / file);
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, system_include)) continue;
      for (const Library& library : libraries) {
        if (!starts_with_any(m[1], library.headers)) continue;
        ++included[library.name];
        EXPECT_EQ(file.rfind(library.home, 0), 0u)
            << file << " includes " << m[1] << ", which only " << library.home << " may";
      }
    }
  }
  // A library's home moved or renamed would leave the rule guarding nothing.
  for (const Library& library : libraries) {
    EXPECT_GT(included[library.name], 0) << "nothing includes " << library.name;
  }
}

TEST(LayersTest, EachLayerIncludesOnlyWhatLiesUnderIt) {
  struct Rule {
    std::string folder;
    std::set<std::string> forbidden;
  };
  std::set<std::string> above_hardware = kGameFolders;
  above_hardware.insert({"platform/", "host/"});
  std::set<std::string> above_host = kGameFolders;
  above_host.insert("platform/");
  const Rule rules[] = {
      {"hardware", above_hardware},
      {"host", above_host},
      {"platform", kGameFolders},
  };
  for (const Rule& rule : rules) {
    for (const auto& inc : includes_in(rule.folder)) {
      EXPECT_FALSE(starts_with_any(inc.target, rule.forbidden))
          << inc.file << " includes " << inc.target;
    }
  }
}

TEST(LayersTest, AGameFolderIncludesNoGameFolderAboveIt) {
  for (const auto& [folder, allowed] : kGameLayers) {
    for (const auto& inc : includes_in(folder)) {
      if (!starts_with_any(inc.target, kGameFolders)) continue;
      EXPECT_TRUE(starts_with_any(inc.target, allowed)) << inc.file << " includes " << inc.target;
    }
  }
}

// The host's folders, each with the host folders it may include besides itself and the shared
// contract at host/'s top (the `Host` interface, the wake rule, the end of a run, the shot sink),
// which every host reaches and which includes no folder of the host. Under the rest: reading
// what a person writes, the display's picture, the sound's hand-over; then the keys and the
// on-screen messages; the headless run and its key scripts; the outputs over it (the key record
// is a key script); the options over what they choose among; the window and the page on top, the
// page's host over the headless run that it drives with the page's keys.
const std::vector<std::pair<std::string, std::set<std::string>>> kHostLayers = {
    {"text", {}},
    {"picture", {}},
    {"sound", {}},
    {"input", {"text"}},
    {"messages", {"picture"}},
    {"headless", {"text", "input"}},
    {"outputs", {"picture", "headless"}},
    {"options", {"text", "input", "outputs"}},
    {"window", {"text", "picture", "sound", "input", "messages", "outputs", "options"}},
    {"web", {"text", "picture", "sound", "input", "messages", "headless"}},
};
const std::set<std::string> kHostContract = {"host.h",     "wake_rule.h",  "wake_rule.cpp",
                                             "run_stop.h", "run_stop.cpp", "shot_sink.h"};

// The host folder a file under src/host/ belongs to ("" for the contract at its top), or a
// project include's target; nothing for what lies outside the host.
std::optional<std::string> host_folder_of(const std::string& path) {
  if (path.rfind("host/", 0) != 0) return std::nullopt;
  const std::string rest = path.substr(5);
  const std::size_t slash = rest.find('/');
  return slash == std::string::npos ? "" : rest.substr(0, slash);
}

TEST(LayersTest, TheHostsFoldersAreTheKnownOnesAndItsTopHoldsTheContract) {
  const fs::path host = fs::path(VEMKO_SOURCE_DIR) / "src" / "host";
  std::set<std::string> known;
  for (const auto& [folder, allowed] : kHostLayers) known.insert(folder);
  int folders = 0;
  for (const auto& entry : fs::directory_iterator(host)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory()) {
      ++folders;
      EXPECT_EQ(known.count(name), 1u)
          << "src/host/" << name << " has no place in the host's layers";
    } else {
      EXPECT_EQ(kHostContract.count(name), 1u)
          << "src/host/" << name << " is not the shared contract: it belongs in a folder";
    }
  }
  EXPECT_EQ(folders, static_cast<int>(known.size())) << "a host folder of the table is gone";
  for (const std::string& file : kHostContract) {
    EXPECT_TRUE(fs::exists(host / file)) << "src/host/" << file << " is missing";
  }
}

TEST(LayersTest, EachHostFolderIncludesOnlyTheHostFoldersUnderIt) {
  std::map<std::string, std::set<std::string>> may_include = {{"", {""}}};
  for (const auto& [folder, allowed] : kHostLayers) {
    may_include[folder] = allowed;
    may_include[folder].insert({"", folder});
  }
  int checked = 0;
  for (const auto& inc : includes_in("host")) {
    const std::optional<std::string> from = host_folder_of(inc.file);
    const std::optional<std::string> to = host_folder_of(inc.target);
    if (!from || !to) continue;
    ++checked;
    ASSERT_EQ(may_include.count(*from), 1u) << inc.file;
    EXPECT_EQ(may_include[*from].count(*to), 1u) << inc.file << " includes " << inc.target;
  }
  EXPECT_GT(checked, 0);
}

TEST(LayersTest, TheWindowsPartsAreTheWindowsOwn) {
  // The window offers its host, its start failure and its remembered state; the parts it is
  // made of (its picture, sound device, input, recordings, ...) are for it and its tests alone.
  for (const std::string& file : all_sources()) {
    if (file.rfind("host/window/", 0) == 0) continue;
    for (const auto& inc : includes_in_file(file)) {
      EXPECT_NE(inc.target.rfind("host/window/parts/", 0), 0u)
          << file << " includes " << inc.target;
    }
  }
}

TEST(LayersTest, TheGameNeverReachesTheDevicesOrTheHost) {
  // Not even through an include: the platform's headers name no device and no host.
  for (const auto& [folder, allowed] : kGameLayers) {
    for (const auto& inc : includes_in(folder)) {
      std::set<std::string> reached = reached_from(inc.file);
      for (const auto& header : reached) {
        EXPECT_FALSE(starts_with_any(header, {"hardware/", "host/"}))
            << inc.file << " reaches " << header;
      }
    }
  }
}

// A header of ours named like a library's could stand in for it through an include path, and a
// file would use one thinking it the other; each library's own headers keep their names.
TEST(LayersTest, NoHeaderInSrcBearsTheNameOfALibrarysHeader) {
  const std::set<std::string> library_headers = {
      "soxr.h",
      "sndfile.h",
      "sndfile.hh",
      "libcue.h",
      "SDL.h",
      "SDL_gamecontroller.h",
      "SDL_keycode.h",
      "SDL_audio.h",
      "png.h",
      "pngconf.h",
      "speex_resampler.h",
      "speexdsp_types.h",
      "emscripten.h",
      "asoundlib.h",
      "gtest.h",
      "gmock.h",
      "benchmark.h",
  };
  const fs::path root = fs::path(VEMKO_SOURCE_DIR) / "src";
  int headers = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".hh" && ext != ".hpp") continue;
    ++headers;
    EXPECT_EQ(library_headers.count(name), 0u) << fs::relative(entry.path(), root).string();
  }
  EXPECT_GT(headers, 0);
}

TEST(LayersTest, TheProgramSitsAboveEverythingAndNothingIncludesIt) {
  EXPECT_TRUE(fs::exists(fs::path(VEMKO_SOURCE_DIR) / "src" / "main.cpp"));
  for (const char* folder : {"hardware", "media", "host", "platform", "game", "app", "screen",
                             "world", "sound", "cdaudio", "run"}) {
    for (const auto& inc : includes_in(folder)) {
      EXPECT_NE(inc.target, "main.cpp") << inc.file;
      EXPECT_NE(inc.target, "web_main.cpp") << inc.file;
    }
  }
}

// FFmpeg is loaded only for a video: its headers belong to the video module's folder alone, which
// in turn uses nothing of the program but the table both sides share.
TEST(LayersTest, OnlyTheVideoModuleIncludesFfmpegAndItIncludesOnlyItsOwnFolder) {
  int ffmpeg_includes = 0;
  for (const std::string& file : all_sources()) {
    const bool in_module = file.rfind("host/outputs/video/module/", 0) == 0;
    const std::string text = source_text(file);
    std::istringstream lines(text);
    const std::regex include_line(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, include_line)) continue;
      const std::string target = m[1];
      const bool ffmpeg = starts_with_any(target, {"libav", "libsw", "libpostproc"});
      ffmpeg_includes += ffmpeg;
      if (!in_module) {
        EXPECT_FALSE(ffmpeg) << file << " includes " << target;
      } else if (target.find('/') != std::string::npos && !ffmpeg) {
        EXPECT_EQ(target.rfind("host/outputs/video/module/", 0), 0u)
            << file << " includes " << target;
      }
    }
  }
  EXPECT_GT(ffmpeg_includes, 0) << "no source includes FFmpeg: the module moved?";
}

TEST(LayersTest, TheRunSitsAboveTheGameAndTheHostsAndOnlyTheEntriesIncludeIt) {
  // run/ serves both builds: it knows the host's interface, never the window or the page.
  for (const auto& inc : includes_in("run")) {
    EXPECT_FALSE(inc.target.find("SDL") != std::string::npos ||
                 starts_with_any(inc.target, {"host/window/", "host/web/"}))
        << inc.file << " includes " << inc.target;
  }
  // Above the game and the hosts, nothing but the entries (and tests, benchmarks, fuzz) uses it.
  for (const char* folder : {"hardware", "media", "host", "platform", "game", "app", "screen",
                             "world", "sound", "cdaudio"}) {
    for (const auto& inc : includes_in(folder)) {
      EXPECT_NE(inc.target.rfind("run/", 0), 0u) << inc.file << " includes " << inc.target;
    }
  }
}

TEST(LayersTest, ThePageReachesNoneOfTheDesktopsParts) {
  // The page builds the libraries without the window, the output files and the CUE reader, so
  // nothing it builds may reach them, or a library that has no WebAssembly build here.
  const std::regex system_include(R"(^\s*#\s*include\s*<([^>]+)>)");
  for (const char* start :
       {"web_main.cpp", "host/web/web_host.cpp", "host/web/page_shots.cpp", "run/game_run.cpp"}) {
    std::set<std::string> reached = reached_from(start);
    reached.insert(start);
    for (const std::string& file : reached) {
      EXPECT_FALSE(starts_with_any(file, {"host/window/", "host/outputs/", "run/game_folder"}))
          << start << " reaches " << file;
      std::ifstream in(fs::path(VEMKO_SOURCE_DIR) / "src" / file);
      std::string line;
      while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, system_include)) continue;
        EXPECT_FALSE(starts_with_any(m[1], {"SDL", "png", "sndfile", "libcue"}))
            << start << " reaches " << file << ", which includes " << m[1];
      }
    }
  }
}

TEST(LayersTest, TheTwoEntriesCallTheOneRunBuilder) {
  for (const char* entry : {"main.cpp", "web_main.cpp"}) {
    const std::string text = source_text(entry);
    EXPECT_NE(text.find("#include \"run/game_run.h\""), std::string::npos) << entry;
    EXPECT_NE(text.find("run::GameRun "), std::string::npos) << entry;
    EXPECT_NE(text.find(".play()"), std::string::npos) << entry;
    // What the run builder does, no entry does again.
    for (const char* own :
         {"VirtualClock", "SystemClock", "hw::Machine machine", "Platform platform", "Game game",
          "ProgramEntry", "ProgramEnd", "catch ("}) {
      EXPECT_EQ(text.find(own), std::string::npos) << entry << " has " << own;
    }
  }
}

TEST(LayersTest, EveryHostWakesByTheOneRule) {
  // The window, the page and a headless run each ask the one rule when to wake.
  for (const char* file :
       {"host/window/sdl_host.cpp", "host/web/web_host.cpp", "host/headless/headless_host.cpp"}) {
    const std::string text = source_text(file);
    EXPECT_NE(text.find("#include \"host/wake_rule.h\""), std::string::npos) << file;
    EXPECT_NE(text.find("wake_s("), std::string::npos) << file;
  }
  // Nothing else computes a wake time: outside the devices, only the rule reads the display
  // frame's grid, and whoever asks the machine for its next event hands it to the rule.
  for (const std::string& file : all_sources()) {
    if (file.rfind("hardware/", 0) == 0 || file.rfind("host/wake_rule.", 0) == 0) continue;
    const std::string text = source_text(file);
    EXPECT_EQ(text.find("next_display_frame_s("), std::string::npos) << file;
    if (text.find(".next_event_s()") != std::string::npos) {
      EXPECT_NE(text.find("wake_s("), std::string::npos) << file << " asks for the next event";
    }
  }
}

TEST(LayersTest, TheFileFormatsIncludeOnlyThemselvesAndTheDevices) {
  // Every other folder of src/ sits above them, or beside them in the game.
  const fs::path root = fs::path(VEMKO_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(root / "media"));
  std::set<std::string> forbidden;
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && name != "media" && name != "hardware") forbidden.insert(name + "/");
  }
  for (const auto& inc : includes_in("media")) {
    EXPECT_FALSE(starts_with_any(inc.target, forbidden)) << inc.file << " includes " << inc.target;
  }
}

TEST(LayersTest, TheDevicesKnowNoFileFormat) {
  // A drive is given a disc's sectors; the CUE sheet, its track files and their libraries are
  // the formats' own.
  const std::set<std::string> format_headers = {"media/", "libcue", "sndfile"};
  for (const auto& inc : includes_in("hardware")) {
    EXPECT_FALSE(starts_with_any(inc.target, format_headers))
        << inc.file << " includes " << inc.target;
  }
  for (const auto& [folder, allowed] : kGameLayers) {
    for (const auto& inc : includes_in(folder)) {
      for (const auto& header : reached_from(inc.file)) {
        EXPECT_FALSE(starts_with_any(header, {"media/"})) << inc.file << " reaches " << header;
      }
    }
  }
  for (const auto& inc : includes_in("platform")) {
    for (const auto& header : reached_from(inc.file)) {
      EXPECT_FALSE(starts_with_any(header, {"media/"})) << inc.file << " reaches " << header;
    }
  }
}

TEST(LayersTest, TheDevicesLinkNeitherTheCueReaderNorTheAudioFileLibrary) {
  // Every link line of the devices' library, in whichever of the build's files it is written.
  const fs::path source = VEMKO_SOURCE_DIR;
  std::vector<fs::path> build_files = {source / "CMakeLists.txt"};
  for (const auto& entry : fs::directory_iterator(source / "cmake")) {
    if (entry.path().extension() == ".cmake") build_files.push_back(entry.path());
  }
  for (const auto& entry : fs::recursive_directory_iterator(source / "src")) {
    if (entry.path().filename() == "CMakeLists.txt") build_files.push_back(entry.path());
  }
  const std::regex link_call(R"re(target_link_libraries\s*\(\s*vemko_hardware\b([^)]*)\))re");
  int link_calls = 0;
  for (const fs::path& file : build_files) {
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::sregex_iterator m(text.begin(), text.end(), link_call), end; m != end; ++m) {
      ++link_calls;
      const std::string libraries = (*m)[1];
      for (const char* library : {"CUE", "cue", "SNDFILE", "sndfile"}) {
        EXPECT_EQ(libraries.find(library), std::string::npos)
            << file.filename().string() << " links vemko_hardware with" << libraries;
      }
    }
  }
  EXPECT_GT(link_calls, 0) << "no link line of vemko_hardware found";
}

}  // namespace
