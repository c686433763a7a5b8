#include "platform/platform.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace vemko::platform {
namespace {

class PlatformTest : public testing::GameFixture {};

TEST_F(PlatformTest, GraphicsModeFromTheTextModeStartsClean) {
  machine.memory().write8(hw::kGraphicsMemory + 500, 9);
  platform.display().set_graphics_mode();
  EXPECT_EQ(machine.vga().mode(), hw::Vga::Mode::kGraphics320x200);
  EXPECT_EQ(pixel(180, 1), 0);
  // Cursor (1, 1) and colour 15: the next print lands top-left in white.
  platform.display().print_line("\xDB");  // a full block
  EXPECT_EQ(pixel(0, 0), 15);
  EXPECT_EQ(pixel(7, 7), 15);
}

TEST_F(PlatformTest, ReadKeyDoesNotWaitAndGivesExtendedKeysAsTwoCharacters) {
  EXPECT_EQ(platform.keyboard().read_key(), "");
  type_now({0, 0x50});
  type_now({'x', 0x2D});
  type_now({0xE0, 0x48});  // the grey arrow of an enhanced keyboard
  EXPECT_EQ(platform.keyboard().read_key(), std::string("\0P", 2));
  EXPECT_EQ(platform.keyboard().read_key(), "x");
  EXPECT_EQ(platform.keyboard().read_key(), std::string("\0H", 2));
  EXPECT_EQ(platform.keyboard().read_key(), "");
}

// A headless host that counts the program's calls for input.
class CountingHost : public host::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  void service_input() override { ++input_services; }
  int input_services = 0;
};

TEST_F(PlatformTest, ReadingTheBiosDataAreaFirstLetsTheHostDeliverTypedKeys) {
  CountingHost counting(machine, {}, std::make_unique<host::ShotFolder>(root.path()));
  Platform other(machine, counting, PlatformConfig{root.path(), {}, ""});
  other.io().peek(0x41C);
  EXPECT_EQ(counting.input_services, 1);
  other.io().peek(0xA0000);
  EXPECT_EQ(counting.input_services, 1);
  other.keyboard().read_key();
  EXPECT_EQ(counting.input_services, 2);
}

TEST_F(PlatformTest, TheClockGivesSecondsSinceMidnightInHundredths) {
  clock.advance_by(1.23456);
  EXPECT_FLOAT_EQ(platform.clock(), 43201.23f);
}

TEST_F(PlatformTest, ACheckPointDeliversTheDueTimerEventInsteadOfSleeping) {
  int handled = 0;
  platform.timer().register_handler(30.0, [&] { ++handled; });
  platform.timer().arm();
  type_at(100.0, testing::kEnter);
  platform.check_point();  // sleeps until the deadline
  EXPECT_EQ(handled, 0);
  const double deadline_s = 546 / hw::kBiosTickHz;
  EXPECT_NEAR(clock.now_s(), deadline_s, 1e-9);
  const auto steps = host.steps_left();
  platform.check_point();  // the event is due: the handler runs, nobody sleeps
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(clock.now_s(), deadline_s);
  EXPECT_EQ(host.steps_left(), steps);
  platform.timer().disarm();
}

TEST_F(PlatformTest, DmaBuffersNeverCrossA64KiBPage) {
  for (int i = 0; i < 5; ++i) {
    const std::uint32_t address = platform.io().allocate_dma_buffer(40000);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(address / 0x10000, (address + 40000 - 1) / 0x10000);
    EXPECT_LT(address + 40000, hw::kGraphicsMemory + 1);
  }
}

TEST_F(PlatformTest, EnvironmentAndCommandLineAreTheGamesOwn) {
  Platform other(machine, host, PlatformConfig{root.path(), {{"BLASTER", ""}}, "/debug x"});
  EXPECT_EQ(other.environment("BLASTER"), std::string());
  EXPECT_FALSE(other.environment("PATH"));
  EXPECT_EQ(other.command_line(), "/debug x");
}

}  // namespace
}  // namespace vemko::platform
