// The layers keep to themselves: only the host talks to SDL, the devices know nothing above them,
// the host knows no game, and the game reaches the machine only through the platform.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

const std::set<std::string> kGameFolders = {"app/", "screen/", "world/", "sound/", "cdaudio/"};

TEST(LayersTest, OnlyTheHostIncludesSdl) {
  for (const char* folder :
       {"hardware", "platform", "app", "screen", "world", "sound", "cdaudio"}) {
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

TEST(LayersTest, TheGameNeverReachesIntoTheHostOrTheDevices) {
  // The game may name the hardware's fixed numbers (ports, addresses) but never holds a device.
  const std::set<std::string> devices = {"hardware/machine.h", "hardware/port_bus.h",
                                         "hardware/memory.h"};
  for (const char* folder : {"app", "screen", "world", "sound", "cdaudio"}) {
    for (const auto& inc : includes_in(folder)) {
      if (inc.file == "app/main.cpp") continue;  // the program builds the machine and its host
      EXPECT_NE(inc.target.rfind("host/", 0), 0u) << inc.file << " includes " << inc.target;
      EXPECT_EQ(devices.count(inc.target), 0u) << inc.file << " includes " << inc.target;
    }
  }
}

}  // namespace
