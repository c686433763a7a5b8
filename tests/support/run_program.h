#pragma once
// Runs the built program as a player would, and collects what it said and how it ended.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vemko::testing {

struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `vemko ARGS` in `dir` with `env_prefix` (e.g. "env -u DISPLAY") before it; no input.
inline ProgramRun run_vemko(const std::filesystem::path& dir, const std::string& args,
                            const std::string& env_prefix = "") {
  const auto out = dir / "run.out", err = dir / "run.err";
  const std::string command = "cd '" + dir.string() + "' && " + env_prefix +
                              " '" VEMKO_BINARY "' " + args + " </dev/null >'" + out.string() +
                              "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

}  // namespace vemko::testing
