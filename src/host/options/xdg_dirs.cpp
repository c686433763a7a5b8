/*
 * Works out folder paths from the environment, the user database and the text of user-dirs.dirs.
 * The longest path through it starts at user_directory_named, which finds the file through
 * base_directory and hands its text to user_dirs_entry, which joins home-relative values with
 * build_filename. Nothing is kept between calls, and no folder is checked for being there.
 */
#include "host/options/xdg_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace vemko::host {

std::string build_filename(std::initializer_list<std::string_view> names) {
  std::string result;
  bool have_leading = false, is_first = true;
  std::string_view single, last_trailing;
  bool any_trailing = false;
  for (const std::string_view name : names) {
    if (name.empty()) continue;
    std::size_t start = 0, end = name.size();
    while (start < end && name[start] == '/') ++start;
    while (end > start && name[end - 1] == '/') --end;
    // The separators at this name's end, however much of it is separators.
    std::size_t trailing = name.size();
    while (trailing > 0 && name[trailing - 1] == '/') --trailing;
    last_trailing = name.substr(trailing);
    any_trailing = true;
    if (!have_leading) {
      // A name of separators alone, when it is the only one, stays as it is.
      single = trailing <= start ? name : std::string_view();
      result.append(name.substr(0, start));
      have_leading = true;
    } else {
      single = {};
    }
    if (end == start) continue;
    // Stays true until a name has given more than separators, so {"/", "home"} gives "/home" and
    // not "//home".
    if (!is_first) result += '/';
    result.append(name.substr(start, end - start));
    is_first = false;
  }
  // For "//" alone, result holds both separators as leading ones and last_trailing holds them
  // again: without this return they would come out as "////".
  if (!single.empty()) return std::string(single);
  if (any_trailing) result.append(last_trailing);
  return result;
}

std::string home_folder() {
  if (const char* home = std::getenv("HOME")) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, so found is checked as well. The name it
  // points to lies in buffer, and the return copies it out.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::string base_directory(const char* variable, std::string_view default_in_home) {
  const char* value = std::getenv(variable);
  if (value != nullptr && *value != '\0') return value;
  return build_filename({home_folder(), default_in_home});
}

std::optional<std::string> user_dirs_entry(std::string_view text, std::string_view key,
                                           const std::string& home) {
  std::optional<std::string> found;
  const auto blanks = [](std::string_view line, std::size_t at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    return at;
  };
  std::size_t line_start = 0;
  while (line_start <= text.size()) {
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = text.size();
    const std::string_view line = text.substr(line_start, line_end - line_start);
    line_start = line_end + 1;

    std::size_t at = blanks(line, 0);
    if (line.substr(at, key.size()) != key) continue;
    at = blanks(line, at + key.size());
    // Only the start of the name has matched so far: a longer one, such as XDG_PICTURES_DIR2, is
    // dropped here.
    if (at >= line.size() || line[at] != '=') continue;
    at = blanks(line, at + 1);
    if (at >= line.size() || line[at] != '"') continue;
    ++at;
    bool in_home = false;
    if (line.substr(at, 5) == "$HOME") {
      at += 5;
      in_home = true;
    } else if (at >= line.size() || line[at] != '/') {
      continue;
    }
    // The value ends at the line's last quote.
    const std::size_t quote = line.rfind('"');
    // A line with only its opening quote has that one as its last, before at, and is skipped.
    if (quote == std::string_view::npos || quote < at) continue;
    std::string_view value = line.substr(at, quote - at);
    // With home /home/me, "$HOME/Pictures/" leaves "/Pictures" here and gives /home/me/Pictures;
    // "$HOME/" leaves nothing and gives /home/me itself.
    if (!value.empty() && value.back() == '/') value.remove_suffix(1);
    // Reached only by a line that passed every check, so a malformed later line leaves an earlier
    // good one standing.
    found = in_home ? build_filename({home, value}) : std::string(value);
  }
  return found;
}

std::optional<std::string> user_directory_named(std::string_view key) {
  std::ifstream file(
      build_filename({base_directory("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"}),
      std::ios::binary);
  if (!file) return std::nullopt;
  std::stringstream text;
  text << file.rdbuf();
  return user_dirs_entry(text.str(), key, home_folder());
}

}  // namespace vemko::host
