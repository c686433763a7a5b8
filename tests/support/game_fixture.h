#pragma once
// A fresh machine, headless host, platform and game for each test, over a temporary game
// directory. Keys are typed through the host's script, as a key script would type them.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "game/game.h"
#include "hardware/machine.h"
#include "host/headless/headless_host.h"
#include "host/outputs/shot_folder.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace vemko::testing {

inline constexpr hw::BiosKey kEnter{13, 0x1C};
inline constexpr hw::BiosKey kEsc{27, 0x01};
inline constexpr hw::BiosKey kUp{0, 0x48};
inline constexpr hw::BiosKey kDown{0, 0x50};
inline constexpr hw::BiosKey kLeft{0, 0x4B};
inline constexpr hw::BiosKey kRight{0, 0x4D};

// What a game's machine is made with; the defaults are what most tests want.
struct GameSetup {
  double clock_start_s = 12 * 3600.0;
  hw::MachineConfig machine = {};
  std::map<std::string, std::string> environment = {};  // the game's environment
};

// The game and everything under it, for a test that makes one or several.
class GameRig {
 public:
  explicit GameRig(const GameSetup& setup = {})
      : clock(setup.clock_start_s),
        machine(clock, setup.machine),
        host(machine, {}, std::make_unique<host::ShotFolder>(root.path())),
        platform(machine, host, platform::PlatformConfig{root.path(), setup.environment, ""}),
        game(platform) {
    CreateSharedArrays(game);
  }

  // A key typed `at_s` seconds after switch-on, at the program's wait then (keys in time order).
  // When the script has nothing left, the program's next wait ends the run with status 2.
  void type_at(double at_s, hw::BiosKey key) {
    host.append(host::WaitStep{at_s - last_key_at_s_});
    host.append(host::KeyStep{key});
    last_key_at_s_ = at_s;
  }
  // A key typed at once, before the program next looks.
  void type_now(hw::BiosKey key) { machine.keyboard().type(key); }

  std::uint8_t pixel(int x, int y) const {
    return machine.memory().read8(hw::kGraphicsMemory + 320 * y + x);
  }
  void set_pixel(int x, int y, std::uint8_t v) {
    machine.memory().write8(hw::kGraphicsMemory + 320 * y + x, v);
  }

  TempDir root;
  hw::VirtualClock clock;
  hw::Machine machine;
  host::HeadlessHost host;
  platform::Platform platform;
  Game game;

 private:
  double last_key_at_s_ = 0;
};

// A test over one game.
class GameFixture : public ::testing::Test, public GameRig {
 protected:
  explicit GameFixture(double clock_start_s = 12 * 3600.0)
      : GameRig({.clock_start_s = clock_start_s}) {}
};

}  // namespace vemko::testing
