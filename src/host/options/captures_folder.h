#pragma once
// Where the window's captures go, F12's screenshots and F11's videos:
//   1. the captures setting (--captures DIR, or `captures` in the settings file);
//   2. else, for a video, a Vemko folder in the desktop's videos folder, when the desktop has one
//      (host/options/user_folders.h);
//   3. else a Vemko folder in the desktop's pictures folder, when it has one;
//   4. else $XDG_DATA_HOME/vemko/captures (~/.local/share/vemko/captures).
// The folder is made when the first capture is kept, not at start: a player who takes none gets
// no folder.

#include <filesystem>
#include <optional>
#include <string>

namespace vemko::host {

enum class CaptureKind { kScreenshot, kVideo };

// The captures folder of a `kind` of capture for the `captures` setting (none: the desktop's),
// made when missing; nothing, with the reason in `error` ("cannot make the captures folder DIR
// (...)"), when it cannot be made.
std::optional<std::filesystem::path> captures_folder(
    const std::optional<std::filesystem::path>& setting, CaptureKind kind, std::string& error);

}  // namespace vemko::host
