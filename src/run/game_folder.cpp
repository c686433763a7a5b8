/*
 * Finds the folder the game runs in and the disc image it uses. A path given by the caller wins
 * unchecked; otherwise game_root tries the current folder before the demo folders. Errors come
 * back as codes, and those that leave the presence of the game in doubt are put into `problem`, so
 * that they are not taken for a missing game.
 */
#include "run/game_folder.h"

#include <string>
#include <system_error>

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

}  // namespace

// SPRITE.DAT alone is enough, or DATA with at least one of the five folders. Look at the result
// before `problem`: an earlier entry may have failed before a later one matched.
bool holds_game(const fs::path& dir, std::string* problem) {
  if (entry_is(dos_entry(dir, "SPRITE.DAT"), fs::file_type::regular, problem)) return true;
  const auto data = dos_entry(dir, "DATA");
  if (!entry_is(data, fs::file_type::directory, problem)) return false;
  for (const char* folder : {"IMAGES", "MENUS", "MAPS", "SPR", "WAVS"}) {
    if (entry_is(dos_entry(data->path(), folder), fs::file_type::directory, problem)) return true;
  }
  return false;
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

std::optional<fs::path> disc_image(const std::optional<fs::path>& given,
                                   const std::vector<fs::path>& demos) {
  if (given) return *given;
  for (const fs::path& demo : demos)
    if (std::error_code ec; fs::is_regular_file(demo / "disc/vemko.cue", ec))
      return demo / "disc/vemko.cue";
  return std::nullopt;
}

}  // namespace vemko::run
