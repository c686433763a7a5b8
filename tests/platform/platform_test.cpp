#include "platform/platform.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace vemko::platform {
namespace {

class PlatformTest : public testing::GameFixture {};

TEST_F(PlatformTest, GraphicsModeFromTheTextModeStartsClean) {
  machine.memory().write8(hw::kGraphicsMemory + 500, 9);
  platform.set_graphics_mode();
  EXPECT_EQ(machine.vga().mode(), hw::Vga::Mode::kGraphics320x200);
  EXPECT_EQ(pixel(180, 1), 0);
  // Cursor (1, 1) and colour 15: the next print lands top-left in white.
  platform.print_line("\xDB");  // a full block
  EXPECT_EQ(pixel(0, 0), 15);
  EXPECT_EQ(pixel(7, 7), 15);
}

TEST_F(PlatformTest, ReadKeyDoesNotWaitAndGivesExtendedKeysAsTwoCharacters) {
  EXPECT_EQ(platform.read_key(), "");
  host.type_now({0, 0x50});
  host.type_now({'x', 0x2D});
  host.type_now({0xE0, 0x48});  // the grey arrow of an enhanced keyboard
  EXPECT_EQ(platform.read_key(), std::string("\0P", 2));
  EXPECT_EQ(platform.read_key(), "x");
  EXPECT_EQ(platform.read_key(), std::string("\0H", 2));
  EXPECT_EQ(platform.read_key(), "");
}

TEST_F(PlatformTest, ReadingTheBiosDataAreaFirstLetsTheHostDeliverTypedKeys) {
  const int before = host.input_services;
  platform.peek(0x41C);
  EXPECT_EQ(host.input_services, before + 1);
  platform.peek(0xA0000);
  EXPECT_EQ(host.input_services, before + 1);
}

TEST_F(PlatformTest, TheClockGivesSecondsSinceMidnightInHundredths) {
  clock.advance_by(1.23456);
  EXPECT_FLOAT_EQ(platform.clock(), 43201.23f);
}

TEST_F(PlatformTest, ACheckPointDeliversTheDueTimerEventInsteadOfSleeping) {
  int handled = 0;
  platform.register_idle_timer(30.0, [&] { ++handled; });
  platform.arm_idle_timer();
  host.type_at(100.0, testing::kEnter);
  platform.check_point();  // sleeps until the deadline
  EXPECT_EQ(handled, 0);
  EXPECT_NEAR(clock.now_s(), 546 / hw::kBiosTickHz, 1e-9);
  const int waits = host.waits;
  platform.check_point();  // the event is due: the handler runs, nobody sleeps
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(host.waits, waits);
  platform.disarm_idle_timer();
}

TEST_F(PlatformTest, DmaBuffersNeverCrossA64KiBPage) {
  for (int i = 0; i < 5; ++i) {
    const std::uint32_t address = platform.allocate_dma_buffer(40000);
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
