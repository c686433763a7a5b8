// vemko-tool: converters between the game's data formats and PNG / CSV for content makers.

#include <cstdio>
#include <string>
#include <vector>

#include "vemko_tool/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(vemko::tools::usage().c_str(), stdout);
    return 0;
  }
  const auto result = vemko::tools::run_command(args);
  std::fputs(result.output.c_str(), stdout);
  if (!result.error.empty()) {
    std::fprintf(stderr, "vemko-tool: %s\n", result.error.c_str());
    return 1;
  }
  return 0;
}
