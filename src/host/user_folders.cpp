#include "host/user_folders.h"

#include <glib.h>

#include <system_error>

namespace vemko::host {

namespace {

constexpr const char* kProgramFolder = "vemko";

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
  const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
  if (pictures == nullptr) return std::nullopt;
  std::error_code ec;
  const std::filesystem::path folder(pictures);
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  if (std::filesystem::equivalent(folder, g_get_home_dir(), ec)) return std::nullopt;
  return folder;
}

}  // namespace vemko::host
