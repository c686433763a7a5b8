#pragma once
// A fresh machine, test host, platform and game for each test, over a temporary game directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"
#include "hardware/machine.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "support/timed_keys_host.h"

namespace vemko::testing {

inline constexpr hw::BiosKey kEnter{13, 0x1C};
inline constexpr hw::BiosKey kEsc{27, 0x01};
inline constexpr hw::BiosKey kUp{0, 0x48};
inline constexpr hw::BiosKey kDown{0, 0x50};
inline constexpr hw::BiosKey kLeft{0, 0x4B};
inline constexpr hw::BiosKey kRight{0, 0x4D};

class GameFixture : public ::testing::Test {
 protected:
  explicit GameFixture(double clock_start_s = 12 * 3600.0)
      : clock_owner(std::make_unique<hw::VirtualClock>(clock_start_s)),
        clock(*clock_owner),
        machine(std::move(clock_owner)),
        host(machine, clock),
        platform(machine, host, platform::PlatformConfig{root.path(), {}, ""}),
        game(platform) {
    CreateSharedArrays(game);
  }

  std::uint8_t pixel(int x, int y) const {
    return machine.memory().read8(hw::kGraphicsMemory + 320 * y + x);
  }
  void set_pixel(int x, int y, std::uint8_t v) {
    machine.memory().write8(hw::kGraphicsMemory + 320 * y + x, v);
  }

  TempDir root;
  std::unique_ptr<hw::VirtualClock> clock_owner;
  hw::VirtualClock& clock;
  hw::Machine machine;
  TimedKeysHost host;
  platform::Platform platform;
  Game game;
};

}  // namespace vemko::testing
