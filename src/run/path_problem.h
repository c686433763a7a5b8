#pragma once
// What is wrong with a path the program was given or looked at, as the end of one line for
// standard error: "\"PATH\" is a loop of symbolic links", "\"PATH\" has a name too long",
// "\"PATH\" does not exist", "\"PATH\" is not a directory", else the system's own words.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace vemko::run {

// `path` (quoted) and what `error`, the answer to a question about it, says is wrong with it.
std::string path_problem(const std::filesystem::path& path, const std::error_code& error);

// Whether `path` is a directory; when it is not, or cannot be told, what is wrong with it.
std::optional<std::string> directory_problem(const std::filesystem::path& path);

}  // namespace vemko::run
