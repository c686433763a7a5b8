#include "run/game_folder.h"

#include <string>
#include <system_error>

#include "platform/dos_upper.h"

namespace vemko::run {

namespace {

namespace fs = std::filesystem;

// The entry of `dir` whose name is `dos_name` in DOS's capitals, if there is one.
std::optional<fs::directory_entry> dos_entry(const fs::path& dir, const std::string& dos_name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    for (auto& c : name) c = platform::dos_upper(c);
    if (name == dos_name) return entry;
  }
  return std::nullopt;
}

}  // namespace

bool holds_game(const fs::path& dir) {
  if (const auto sheet = dos_entry(dir, "SPRITE.DAT"); sheet && sheet->is_regular_file())
    return true;
  const auto data = dos_entry(dir, "DATA");
  if (!data || !data->is_directory()) return false;
  for (const char* folder : {"IMAGES", "MENUS", "MAPS", "SPR", "WAVS"}) {
    if (const auto found = dos_entry(data->path(), folder); found && found->is_directory())
      return true;
  }
  return false;
}

std::vector<fs::path> demo_folders() {
  std::vector<fs::path> folders;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) folders.push_back(self.parent_path() / VEMKO_DATA_FROM_BIN);
  folders.emplace_back(VEMKO_BUILT_DATA);
  return folders;
}

fs::path game_root(const std::optional<fs::path>& given, const std::vector<fs::path>& demos,
                   std::optional<fs::path> here) {
  if (given) return *given;
  if (!here) here = fs::current_path();
  if (holds_game(*here)) return *here;
  for (const fs::path& demo : demos)
    if (fs::is_directory(demo / "game")) return demo / "game";
  return *here;
}

std::optional<fs::path> disc_image(const std::optional<fs::path>& given,
                                   const std::vector<fs::path>& demos) {
  if (given) return *given;
  for (const fs::path& demo : demos)
    if (fs::is_regular_file(demo / "disc/vemko.cue")) return demo / "disc/vemko.cue";
  return std::nullopt;
}

}  // namespace vemko::run
