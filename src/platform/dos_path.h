#pragma once
// DOS file names on the host's file system: backslashes between names, any case, always inside the
// game's directory.

#include <filesystem>
#include <optional>
#include <string_view>

namespace vemko::platform {

enum class PathUse {
  kExisting,  // the file must be there
  kCreate,    // the file may be missing; its directory must be there
};

// The host path that a DOS name (relative to the game's directory `root`) means, or nothing when
// the name is refused: a name part with a second dot, "..", a drive or a path that would leave
// `root`, or (kExisting) no such file. Every name part is matched without regard to case against
// the real directory entries; a file to be created keeps the spelling the program gave.
std::optional<std::filesystem::path> resolve_dos_path(const std::filesystem::path& root,
                                                      std::string_view dos_name, PathUse use);

}  // namespace vemko::platform
