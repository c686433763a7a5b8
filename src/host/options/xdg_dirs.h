#pragma once
// The desktop's folders as GLib finds them, for the program links no GLib: the home folder, the
// XDG base directories and the user directories of user-dirs.dirs, by GLib's own rules, so that
// the program's folders are where every GLib program on the desktop puts its own.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace vemko::host {

// Names joined with one "/" between each two, as g_build_filename() joins them: empty names are
// left out, the separators where two meet become one, the first's leading and the last's
// trailing ones stay.
std::string build_filename(std::initializer_list<std::string_view> names);

// $HOME, else the user database's home folder, else "/".
std::string home_folder();

// An XDG base directory: the variable's value when it is set and not empty, else the default
// under the home folder ("XDG_CONFIG_HOME", ".config").
std::string base_directory(const char* variable, std::string_view default_in_home);

// The folder `key` (XDG_PICTURES_DIR, XDG_VIDEOS_DIR, ...) in the text of a user-dirs.dirs:
// KEY="$HOME/NAME" (in the home folder) or KEY="/PATH", blanks allowed around the name and the
// "=", one trailing "/" taken off, a later line over an earlier one; nothing when no line names
// it that way.
std::optional<std::string> user_dirs_entry(std::string_view text, std::string_view key,
                                           const std::string& home);

// The same from $XDG_CONFIG_HOME/user-dirs.dirs; nothing when the file is not there.
std::optional<std::string> user_directory_named(std::string_view key);

}  // namespace vemko::host
