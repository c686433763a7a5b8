#pragma once
// The converters' subcommands: each takes its file arguments, does one conversion and returns
// the error (empty on success) and, for `world`, a report.

#include <string>
#include <vector>

namespace vemko::tools {

struct CommandResult {
  std::string error;   // one line for standard error; empty on success
  std::string output;  // what goes to standard output
};

// Runs `vemko-tool ARGS...`; args[0] is the subcommand.
CommandResult run_command(const std::vector<std::string>& args);
// The usage text.
std::string usage();

}  // namespace vemko::tools
