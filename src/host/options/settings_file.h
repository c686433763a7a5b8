#pragma once
// The settings file: the options a player sets once, read at every start before the command
// line, which wins. Its lines are `name = value` (host/text/name_value_text.h), the name a long
// option's without its dashes, the value what the option takes:
//   1. A flag takes true or false (`fullscreen = true`); an option with a value takes what it
//      takes on the command line, checked the same way (`scale = 3`, `clock-start = 08:30:00`,
//      `root = /home/me/My Games/vemko`). An empty value leaves the program's default.
//   2. A later line for a name replaces an earlier one, so `false` undoes a `true` above it.
//   3. The options the table marks as no settings (host/options/command_line.cpp) are refused:
//   those that
//      act at once (--help, --version, --write-config) or choose the file (--config, --no-config),
//      and those that name one run's own files (--keys, --record, --trace, --audio-out), which a
//      file would make every start overwrite or replay.
//   4. A bad line stops the start: "FILE:LINE: reason".
// The usual file is $XDG_CONFIG_HOME/vemko/vemko.conf (host/options/user_folders.h); a missing one
// is no settings at all. --config FILE reads FILE instead, which must be there; --no-config reads
// none.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/options/command_line.h"

namespace vemko::host {

// Takes the settings of `text`, the file called `file_name`, into `options`; "FILE:LINE: reason"
// for the first bad line (then nothing is taken), empty when every line is good.
std::string take_settings(std::string_view text, const std::string& file_name,
                          HostOptions& options);

// Every setting with its default, each with its help above it, all commented: the file that
// --write-config writes.
std::string default_settings_text();

struct StartOptions {
  HostOptions options;
  std::string error;              // empty when the start may go on
  bool bad_command_line = false;  // the error is the command line's: the usage helps
};

// The options of a start: the settings file's (the one at `usual_file` unless the command line
// says --config or --no-config), then the command line's over them. --help, --version and
// --write-config read no file.
StartOptions parse_start_options(const std::vector<std::string>& arguments,
                                 const std::optional<std::filesystem::path>& usual_file);

// --write-config: writes default_settings_text() into `file`, its folder made when missing,
// unless a file is there. The line to say (where it wrote, or why it did not) and the status:
// 0 written, 2 not.
struct WrittenSettings {
  std::string message;
  int status = 0;
};
WrittenSettings write_default_settings(const std::filesystem::path& file);

}  // namespace vemko::host
