#pragma once
// Runs the built program as a player would, and collects what it said and how it ended. The
// program is started by fork and exec with its arguments as they are, so no shell reads them.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vemko::testing {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when a signal ended it or it could not start
  std::string out;
  std::string err;
  long max_rss_kib = 0;  // the most memory it held
  // From the time limit's signal to the program's end, when the signal was sent.
  std::optional<std::chrono::milliseconds> signal_to_end;
};

// What a run changes around the program: its environment, and how long it may run.
struct RunOptions {
  std::vector<std::string> unset = {};                        // variables taken away
  std::vector<std::pair<std::string, std::string>> set = {};  // variables given, over any there
  std::optional<std::chrono::milliseconds> time_limit = {};   // then SIGTERM, as `timeout` sends
  int limit_signal = SIGTERM;                                 // or this signal
  // The most bytes the program may write into a file: a write beyond fails, as on a full disk.
  std::optional<rlim_t> file_size_limit = {};
  // Started in a folder of `dir` that is removed under it: the program has no current folder.
  bool in_removed_folder = false;
  // Another copy of the program to run instead of the build's (a copy without its video module).
  std::optional<std::filesystem::path> program = {};
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// This process's environment with `options` applied, as "NAME=value" strings. A start that
// fails never waits in a message box for a player who is not there.
inline std::vector<std::string> program_environment(const RunOptions& options) {
  std::vector<std::string> environment{"VEMKO_NO_MESSAGE_BOX=1"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    const bool dropped =
        std::find(options.unset.begin(), options.unset.end(), name) != options.unset.end() ||
        std::any_of(options.set.begin(), options.set.end(),
                    [&name](const auto& given) { return given.first == name; });
    if (!dropped) environment.push_back(variable);
  }
  for (const auto& [name, value] : options.set) environment.push_back(name + "=" + value);
  return environment;
}

// `options` with the player's own folders (the settings file, the remembered window, the
// captures) in `dir`/xdg, folders that are not there until the program makes them, for each the
// test leaves alone: no settings of the machine's player reach a test, and no test leaves
// anything in the player's folders.
inline RunOptions with_own_folders(const std::filesystem::path& dir, RunOptions options) {
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) {
    const auto named = [name](const std::string& given) { return given == name; };
    if (std::none_of(options.unset.begin(), options.unset.end(), named) &&
        std::none_of(options.set.begin(), options.set.end(),
                     [&named](const auto& given) { return named(given.first); }))
      options.set.emplace_back(name, (dir / "xdg" / name).string());
  }
  return options;
}

// Runs `vemko ARGS` in `dir`, with no input, its output in run.out and run.err there.
inline ProgramRun run_vemko(const std::filesystem::path& dir, std::vector<std::string> args,
                            const RunOptions& given_options = {}) {
  const RunOptions options = with_own_folders(dir, given_options);
  // Everything the child needs is made before the fork: after it, the child only opens and execs.
  args.insert(args.begin(), options.program ? options.program->string() : VEMKO_BINARY);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = program_environment(options);
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const auto out = dir / "run.out", err = dir / "run.err";
  const auto removed = dir / "removed";
  if (options.in_removed_folder) std::filesystem::create_directories(removed);

  ProgramRun run;
  const pid_t pid = fork();
  if (pid == 0) {
    const int in_fd = open("/dev/null", O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(dir.c_str()) != 0 || in_fd < 0 || out_fd < 0 || err_fd < 0) _exit(127);
    if (options.in_removed_folder && (chdir(removed.c_str()) != 0 || rmdir(removed.c_str()) != 0))
      _exit(127);
    if (options.file_size_limit) {
      // The write beyond fails with EFBIG instead of ending the program with SIGXFSZ.
      const rlimit limit{*options.file_size_limit, *options.file_size_limit};
      if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (pid < 0) return run;

  // Waits for its end; past the time limit, for the end that SIGTERM brings.
  int raw = 0;
  rusage usage{};
  pid_t ended = 0;
  if (options.time_limit) {
    const auto deadline = std::chrono::steady_clock::now() + *options.time_limit;
    while ((ended = wait4(pid, &raw, WNOHANG, &usage)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
      kill(pid, options.limit_signal);
      const auto sent = std::chrono::steady_clock::now();
      ended = wait4(pid, &raw, 0, &usage);
      run.signal_to_end = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - sent);
    }
  }
  if (ended == 0) ended = wait4(pid, &raw, 0, &usage);
  if (ended != pid) return run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.max_rss_kib = usage.ru_maxrss;
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

}  // namespace vemko::testing
