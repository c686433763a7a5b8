/*
 * Falls through the setting, the videos folder, the pictures folder and the data folder to one
 * choice, then makes it and returns it only if it is a directory afterwards.
 */
#include "host/options/captures_folder.h"

#include <system_error>

#include "host/options/user_folders.h"
#include "media/printable_text.h"

namespace vemko::host {

std::optional<std::filesystem::path> captures_folder(
    const std::optional<std::filesystem::path>& setting, CaptureKind kind, std::string& error) {
  std::filesystem::path folder;
  std::optional<std::filesystem::path> videos;
  if (setting) {
    folder = *setting;
  } else if (kind == CaptureKind::kVideo && (videos = videos_folder())) {
    folder = *videos / "Vemko";
  } else if (const auto pictures = pictures_folder()) {
    folder = *pictures / "Vemko";
  } else {
    folder = data_folder() / "captures";
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The result is tested, not ec, so a folder that was there already passes; ec only adds its
  // reason to the message.
  if (!std::filesystem::is_directory(folder)) {
    error = "cannot make the captures folder " + media::printable_text(folder.string()) +
            (ec ? " (" + ec.message() + ")" : std::string());
    return std::nullopt;
  }
  return folder;
}

}  // namespace vemko::host
