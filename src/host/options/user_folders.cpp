#include "host/options/user_folders.h"

#include <glib.h>

#include <system_error>

namespace vemko::host {

namespace {

constexpr const char* kProgramFolder = "vemko";

// One of the desktop's user directories, when it is named, there, and not the home folder.
std::optional<std::filesystem::path> user_directory(GUserDirectory which) {
  const char* named = g_get_user_special_dir(which);
  if (named == nullptr) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path folder(named);
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  if (std::filesystem::equivalent(folder, g_get_home_dir(), ec)) return std::nullopt;
  return folder;
}

}  // namespace

std::filesystem::path config_folder() {
  return std::filesystem::path(g_get_user_config_dir()) / kProgramFolder;
}

std::filesystem::path state_folder() {
  return std::filesystem::path(g_get_user_state_dir()) / kProgramFolder;
}

std::filesystem::path data_folder() {
  return std::filesystem::path(g_get_user_data_dir()) / kProgramFolder;
}

std::optional<std::filesystem::path> pictures_folder() {
  return user_directory(G_USER_DIRECTORY_PICTURES);
}

std::optional<std::filesystem::path> videos_folder() {
  return user_directory(G_USER_DIRECTORY_VIDEOS);
}

}  // namespace vemko::host
