// The layers keep to themselves: only the host talks to SDL, the devices know nothing above them
// and no file format, the host knows no game, and the game reaches the machine only through the
// platform.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // relative to src/
  std::string target;
};

std::vector<Include> includes_in(const std::string& folder) {
  std::vector<Include> found;
  const fs::path root = fs::path(VEMKO_SOURCE_DIR) / "src";
  const std::regex include_line(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  // A folder renamed or gone would switch its rules off unseen.
  EXPECT_TRUE(fs::is_directory(root / folder)) << "src/" << folder << " is missing";
  if (!fs::is_directory(root / folder)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (std::regex_search(line, m, include_line)) {
        found.push_back({fs::relative(entry.path(), root).string(), m[1]});
      }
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

TEST(LayersTest, OnlyTheHostIncludesSdl) {
  for (const char* folder :
       {"hardware", "media", "platform", "game", "app", "screen", "world", "sound", "cdaudio"}) {
    for (const auto& inc : includes_in(folder)) {
      EXPECT_EQ(inc.target.find("SDL"), std::string::npos)
          << inc.file << " includes " << inc.target;
    }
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

TEST(LayersTest, TheProgramSitsAboveEverythingAndNothingIncludesIt) {
  EXPECT_TRUE(fs::exists(fs::path(VEMKO_SOURCE_DIR) / "src" / "main.cpp"));
  for (const char* folder : {"hardware", "media", "host", "platform", "game", "app", "screen",
                             "world", "sound", "cdaudio"}) {
    for (const auto& inc : includes_in(folder)) EXPECT_NE(inc.target, "main.cpp") << inc.file;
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
