/*
 * Words file system errors as one line of text: directory_problem looks the path up once, without
 * throwing, and leaves the wording to path_problem.
 */
#include "run/path_problem.h"

#include <sstream>

namespace vemko::run {

namespace fs = std::filesystem;

std::string path_problem(const fs::path& path, const std::error_code& error) {
  std::ostringstream line;
  line << path << ' ';
  // These compare by meaning, so the system's own error codes match the portable names.
  if (error == std::errc::too_many_symbolic_link_levels) {
    line << "is a loop of symbolic links";
  } else if (error == std::errc::filename_too_long) {
    line << "has a name too long";
  } else if (error == std::errc::no_such_file_or_directory) {
    line << "does not exist";
  } else if (error == std::errc::not_a_directory) {
    line << "is not a directory";
  } else {
    line << "cannot be used (" << error.message() << ")";
  }
  return line.str();
}

std::optional<std::string> directory_problem(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Comes before the error test because a missing path can set error too; a name below a plain
  // file, as in note.txt/x, also counts as not found.
  if (status.type() == fs::file_type::not_found)
    return path_problem(path, std::make_error_code(std::errc::no_such_file_or_directory));
  if (error) return path_problem(path, error);
  if (!fs::is_directory(status))
    return path_problem(path, std::make_error_code(std::errc::not_a_directory));
  return std::nullopt;
}

}  // namespace vemko::run
