// The layers keep to themselves: only the host talks to SDL, the devices know nothing above them,
// the host knows no game, and the game reaches the machine only through the platform. And the
// standard library is the standard library: nothing of ours is added to it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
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
  if (!fs::is_directory(root / folder)) return found;  // a subsystem not begun yet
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

TEST(LayersTest, OnlyTheHostIncludesSdl) {
  for (const char* folder :
       {"hardware", "platform", "game", "app", "screen", "world", "sound", "cdaudio"}) {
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
  for (const char* folder :
       {"hardware", "host", "platform", "game", "app", "screen", "world", "sound", "cdaudio"}) {
    for (const auto& inc : includes_in(folder)) EXPECT_NE(inc.target, "main.cpp") << inc.file;
  }
}

}  // namespace
