/*
 * Appends the program's folder name to an XDG base directory for its own folders, and looks the
 * pictures and videos folders up by key. The first kind is only a path, neither checked nor
 * created here; the second must be an existing directory.
 */
#include "host/options/user_folders.h"

#include <system_error>

#include "host/options/xdg_dirs.h"

namespace vemko::host {

namespace {

constexpr const char* kProgramFolder = "vemko";

// One of the desktop's user directories, when it is named, there, and not the home folder.
std::optional<std::filesystem::path> user_directory(std::string_view key) {
  const auto named = user_directory_named(key);
  if (!named) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path folder(*named);
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  // Compares the directories themselves, not their spelling, so a link to the home folder is
  // refused too; a comparison that fails counts as different.
  if (std::filesystem::equivalent(folder, home_folder(), ec)) return std::nullopt;
  return folder;
}

}  // namespace

std::filesystem::path config_folder() {
  return std::filesystem::path(base_directory("XDG_CONFIG_HOME", ".config")) / kProgramFolder;
}

std::filesystem::path state_folder() {
  return std::filesystem::path(base_directory("XDG_STATE_HOME", ".local/state")) / kProgramFolder;
}

std::filesystem::path data_folder() {
  return std::filesystem::path(base_directory("XDG_DATA_HOME", ".local/share")) / kProgramFolder;
}

std::optional<std::filesystem::path> pictures_folder() {
  return user_directory("XDG_PICTURES_DIR");
}

std::optional<std::filesystem::path> videos_folder() { return user_directory("XDG_VIDEOS_DIR"); }

}  // namespace vemko::host
