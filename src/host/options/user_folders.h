#pragma once
// The player's own folders for the program, where the desktop's conventions put them: the XDG
// base directories ($XDG_CONFIG_HOME and the rest, each with its default under the home folder)
// and the user directories of user-dirs.dirs (the pictures and videos folders in the player's
// language).
// They are found by GLib's rules (host/options/xdg_dirs.h), as every desktop program finds them.

#include <filesystem>
#include <optional>

namespace vemko::host {

// $XDG_CONFIG_HOME/vemko (~/.config/vemko): the settings file's folder.
std::filesystem::path config_folder();

// $XDG_STATE_HOME/vemko (~/.local/state/vemko): what the program remembers between runs.
std::filesystem::path state_folder();

// $XDG_DATA_HOME/vemko (~/.local/share/vemko): what the program keeps for the player.
std::filesystem::path data_folder();

// The desktop's pictures folder, when user-dirs.dirs names one that is there; nothing when it
// names none, or the home folder itself (the desktop's way of saying it has none).
std::optional<std::filesystem::path> pictures_folder();

// The desktop's videos folder (XDG_VIDEOS_DIR), by the same rule.
std::optional<std::filesystem::path> videos_folder();

}  // namespace vemko::host
