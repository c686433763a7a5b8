#include "run/game_folder.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <system_error>

#include "media/printable_text.h"
#include "platform/dos_upper.h"
#include "run/path_problem.h"

namespace vemko::run {

namespace {

namespace fs = std::filesystem;

// The entry of `dir` whose name is `dos_name` in DOS's capitals, if there is one. A folder that
// cannot be listed has none.
std::optional<fs::directory_entry> dos_entry(const fs::path& dir, const std::string& dos_name) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // Names are compared in capitals, so sprite.dat on disk matches SPRITE.DAT; of several matches
    // the first one listed is taken.
    std::string name = it->path().filename().string();
    for (auto& c : name) c = platform::dos_upper(c);
    if (name == dos_name) return *it;
  }
  return std::nullopt;
}

// Whether `entry` is of `type`; a question the system cannot answer is said in `problem`. One
// that is not there (a link to nothing) is simply not of the type.
bool entry_is(const std::optional<fs::directory_entry>& entry, fs::file_type type,
              std::string* problem) {
  if (!entry) return false;
  std::error_code ec;
  const fs::file_status status = entry->status(ec);
  if (ec && status.type() != fs::file_type::not_found) {
    // The first problem met is kept; later ones do not overwrite it.
    if (problem && problem->empty()) {
      *problem = std::string(type == fs::file_type::directory ? "the game's folder "
                                                              : "the game's file ") +
                 path_problem(entry->path(), ec);
    }
    return false;
  }
  return status.type() == type;
}

std::string dos_upper_name(std::string name) {
  for (auto& c : name) c = platform::dos_upper(c);
  return name;
}

// The files of `dir` by their names in DOS's capitals; none when it cannot be listed.
std::set<std::string> dos_file_names(const fs::path& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_regular_file(type_ec)) names.insert(dos_upper_name(it->path().filename().string()));
  }
  return names;
}

// The notice names at most this many files: enough to see what kind is missing.
constexpr std::size_t kNamedInNotice = 5;

}  // namespace

bool holds_game(const fs::path& dir, std::string* problem) {
  if (!entry_is(dos_entry(dir, "SPRITE.DAT"), fs::file_type::regular, problem)) return false;
  const auto data = dos_entry(dir, "DATA");
  if (!entry_is(data, fs::file_type::directory, problem)) return false;
  // Each is looked at, so that one that cannot be is said even when another is missing.
  bool all = true;
  for (const char* folder : {"IMAGES", "MENUS", "MAPS", "SPR", "WAVS"})
    all = entry_is(dos_entry(data->path(), folder), fs::file_type::directory, problem) && all;
  return all;
}

const std::vector<std::string>& game_files() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> list = {"Sprite.DAT"};
    // "Credits" and "credits" are both shown; in DOS's capitals they are one pair of files.
    for (const char* picture : {"quorlin", "Copyrigt", "title", "Menu", "loadgame", "Options",
                                "Credits", "QrlInfo", "QRL", "savegame"}) {
      list.push_back(std::string("data/images/") + picture + ".IMG");
      list.push_back(std::string("data/images/") + picture + ".PAL");
    }
    list.push_back("data/images/default.PAL");
    for (const char* menu : {"001", "002", "003", "004"})
      list.push_back(std::string("data/menus/menu.") + menu);
    for (const char* frame : {"vemko0", "vemko1", "vemko2"})
      list.push_back(std::string("data/spr/") + frame + ".spr");
    for (int x = 0; x <= 9; ++x)
      for (int y = 0; y <= 9; ++y)
        list.push_back("data/maps/map" + std::to_string(x) + std::to_string(y));
    for (const char* sample : {"Quorlin", "welcome"})
      list.push_back(std::string("data/wavs/") + sample + ".WAV");
    return list;
  }();
  return files;
}

std::vector<std::string> missing_game_files(const fs::path& dir) {
  // Each folder is listed once: the map screens alone are a hundred names.
  std::map<std::string, std::set<std::string>> listed;
  std::vector<std::string> missing;
  for (const std::string& file : game_files()) {
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash);
    if (!listed.contains(folder)) {
      // The folder found as the game finds it: each name in any case.
      std::optional<fs::path> path = dir;
      for (std::size_t at = 0; path && at < folder.size();) {
        const std::size_t end = std::min(folder.find('/', at), folder.size());
        const auto entry = dos_entry(*path, dos_upper_name(folder.substr(at, end - at)));
        path = entry ? std::optional(entry->path()) : std::nullopt;
        at = end + 1;
      }
      listed[folder] = path ? dos_file_names(*path) : std::set<std::string>{};
    }
    if (!listed[folder].contains(dos_upper_name(file.substr(slash + 1)))) missing.push_back(file);
  }
  return missing;
}

std::optional<std::string> missing_files_notice(const fs::path& dir,
                                                const std::vector<std::string>& missing) {
  if (missing.empty()) return std::nullopt;
  const std::size_t all = game_files().size();
  std::string text = "the game folder \"" + media::printable_text(dir.string()) + "\" lacks ";
  text += missing.size() == all ? "every one of the " + std::to_string(all)
                                : std::to_string(missing.size()) + " of the " + std::to_string(all);
  text += " files the game reads: ";
  for (std::size_t i = 0; i < missing.size() && i < kNamedInNotice; ++i)
    text += (i > 0 ? ", " : "") + missing[i];
  if (missing.size() > kNamedInNotice)
    text += " and " + std::to_string(missing.size() - kNamedInNotice) + " more";
  return text + "; the game goes on without them";
}

std::vector<fs::path> demo_folders() {
  std::vector<fs::path> folders;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // The folder beside the running program comes first; when the link cannot be read, only the
  // built-in path is offered.
  if (!ec && !self.empty()) folders.push_back(self.parent_path() / VEMKO_DATA_FROM_BIN);
  folders.emplace_back(VEMKO_BUILT_DATA);
  return folders;
}

fs::path game_root(const std::optional<fs::path>& given, const std::vector<fs::path>& demos,
                   std::optional<fs::path> here, std::string* problem) {
  if (given) return *given;
  std::error_code ec;
  if (!here) here = fs::current_path(ec);
  // Only current_path can have set ec here; with `here` given it stays clear.
  if (ec) {
    if (problem) *problem = "cannot get the current directory (" + ec.message() + ")";
    return {};
  }
  std::string found;
  if (holds_game(*here, &found)) return *here;
  // Falling through here would start a demo in place of a game whose folder could not be examined.
  if (!found.empty()) {
    if (problem) *problem = found;
    return {};
  }
  for (const fs::path& demo : demos)
    if (fs::is_directory(demo / "game", ec)) return demo / "game";
  // Returned although no game was found in it, so a path that is not empty does not prove there is
  // one.
  return *here;
}

std::vector<std::string> game_folder_notices(const fs::path& root,
                                             const std::vector<fs::path>& demos) {
  for (const fs::path& demo : demos)
    if (root == demo / "game") return {};
  std::vector<std::string> notices;
  if (auto notice = missing_files_notice(root, missing_game_files(root)))
    notices.push_back(std::move(*notice));
  return notices;
}

std::optional<fs::path> disc_image(const std::optional<fs::path>& given,
                                   const std::vector<fs::path>& demos) {
  if (given) return *given;
  for (const fs::path& demo : demos)
    if (std::error_code ec; fs::is_regular_file(demo / "disc/vemko.cue", ec))
      return demo / "disc/vemko.cue";
  return std::nullopt;
}

}  // namespace vemko::run
