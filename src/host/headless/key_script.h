#pragma once
// Key scripts for headless runs: one command a line, '#' starts a comment (at the start of a line
// or after a blank), blank lines are ignored.
//
//   key NAME ...      one key for each name (host/input/key_names.h)
//   text "STRING"     one key for each character; \" and \\ stand for " and \ inside
//   wait SECONDS      virtual time passes with no key (a decimal number, 0 to 3600)
//   shot NAME         the displayed screen to NAME.png in the shots folder (a plain file stem)
//   end               the run ends here, as closing the window ends it: status 0 (a key record
//                     of a window that was closed ends so)
//
// The script becomes a flat list of steps, carried out in order by the headless host.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hardware/bios_keyboard.h"

namespace vemko::host {

// One key typed into the BIOS buffer.
struct KeyStep {
  hw::BiosKey key;
};
// Time passing with no key.
struct WaitStep {
  double seconds;
};
// A screenshot named NAME (without its extension).
struct ShotStep {
  std::string name;
};
// The run's end, as a closed window's.
struct EndStep {};
using ScriptStep = std::variant<KeyStep, WaitStep, ShotStep, EndStep>;

// A script ready to run: its steps in order.
struct KeyScript {
  std::vector<ScriptStep> steps;
};

struct ParsedKeyScript {
  KeyScript script;   // empty when there is an error
  std::string error;  // "FILE:LINE: reason" for the first bad line; empty when the script is good
};

// Reads and parses a script file; an unreadable file is an error ("FILE: cannot be read").
ParsedKeyScript parse_key_script(const std::filesystem::path& path);

// Parses a script's text; file_name only goes into error messages.
ParsedKeyScript parse_key_script_text(std::string_view text, std::string_view file_name);

// Whether a shot name is a plain file stem that stays inside the shots folder.
bool is_plain_shot_name(std::string_view name);

}  // namespace vemko::host
