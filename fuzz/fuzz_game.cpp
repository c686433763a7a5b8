#include "fuzz_game.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>

#include "hardware/bios_keyboard.h"
#include "host/headless/headless_host.h"
#include "host/outputs/shot_folder.h"

namespace vemko::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr double kClockStart_s = 12 * 3600.0;

// The process's directory, removed again when the process ends.
class GameDirectory {
 public:
  GameDirectory() : path_(fs::temp_directory_path() / ("vemko-fuzz-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
  }
  ~GameDirectory() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  GameDirectory(const GameDirectory&) = delete;
  GameDirectory& operator=(const GameDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

const fs::path& game_root() {
  static const GameDirectory directory;
  return directory.path();
}

fs::path write_game_file(const std::string& relative, std::string_view bytes) {
  const fs::path path = game_root() / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

fs::path write_game_file(const std::string& relative, std::span<const std::uint8_t> bytes) {
  return write_game_file(
      relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void require_one_clear_line(std::string_view message) {
  if (is_one_clear_line(message)) return;
  std::fprintf(stderr, "not one clear line: [%.*s]\n", static_cast<int>(message.size()),
               message.data());
  std::abort();
}

host::KeyScript menu_keys() {
  constexpr hw::BiosKey kUp{0, 0x48};
  constexpr hw::BiosKey kDown{0, 0x50};
  constexpr hw::BiosKey kEnter{13, 0x1C};
  constexpr hw::BiosKey kEsc{27, 0x01};
  host::KeyScript script;
  for (const hw::BiosKey key : {kDown, kDown, kUp, kDown, kEnter, kEsc})
    script.steps.push_back(host::KeyStep{key});
  return script;
}

FuzzGame::FuzzGame(host::KeyScript script, std::map<std::string, std::string> environment)
    : run(kClockStart_s, hw::MachineConfig{}),
      clock(run.clock()),
      machine(run.machine()),
      platform((run.start(std::make_unique<host::HeadlessHost>(
                              machine, std::move(script),
                              std::make_unique<host::ShotFolder>(game_root() / "shots")),
                          platform::PlatformConfig{game_root(), std::move(environment), ""}),
                run.platform())),
      game(run.game()) {
  CreateSharedArrays(game);
}

}  // namespace vemko::fuzz
