#include "screen/wait_key.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/program_entry.h"
#include "support/game_fixture.h"

namespace vemko {
namespace {

using testing::kDown;
using testing::kEnter;
using testing::kEsc;
using testing::kUp;

const double kPeriod_s = 546 / hw::kBiosTickHz;

// Records when register 8 of the CRT controller is written, and with what.
struct ShakeLog {
  struct Write {
    double at_s;
    int reg;
    std::uint8_t value;
  };
  std::vector<Write> writes;
  std::vector<double> starts() const {  // a shake begins by writing 1 to register 9
    std::vector<double> s;
    for (const auto& w : writes)
      if (w.reg == 9 && w.value == 1) s.push_back(w.at_s);
    return s;
  }
};

class WaitKeyTest : public testing::GameFixture {
 protected:
  explicit WaitKeyTest(double clock_start_s = 12 * 3600.0) : GameFixture(clock_start_s) {
    platform.display().set_graphics_mode();
    platform.timer().register_handler(30.0, [this] { IdleTimerHandler(game); });
    machine.ports().set_observer([this](const hw::PortAccess& a) {
      if (!a.is_write) return;
      if (a.port == hw::kCrtcIndexPort) selected = a.value;
      if (a.port == hw::kCrtcDataPort) log.writes.push_back({clock.now_s(), selected, a.value});
    });
  }
  int selected = 0;
  ShakeLog log;
};

TEST_F(WaitKeyTest, AKeyTypedBeforeTheWaitIsLost) {
  type_now(kEsc);
  type_at(1.0, kEnter);
  WaitKey(game);
  EXPECT_EQ(game.lastKey, "\r");
}

TEST_F(WaitKeyTest, TheKeyObserverSeesTheKeysReadNotThoseFlushed) {
  // What --record writes: a replay gives every key of its script to the program, so a key that
  // the flush threw away must not be in it.
  std::vector<int> read;
  platform.keyboard().set_read_observer(
      [&read](const platform::KeyRead& key) { read.push_back(key.scan_code); });
  type_now({'x', 0x2D});
  type_at(1.0, kUp);
  WaitKey(game);
  type_now({'y', 0x15});
  type_at(2.0, kEnter);
  WaitKey(game);
  EXPECT_EQ(read, (std::vector<int>{0x48, 0x1C}));
}

TEST_F(WaitKeyTest, KeysComeAsTheirStrings) {
  struct Case {
    hw::BiosKey key;
    std::string expected;
  };
  const Case cases[] = {
      {kUp, std::string("\0H", 2)},
      {kDown, std::string("\0P", 2)},
      {testing::kLeft, std::string("\0K", 2)},
      {testing::kRight, std::string("\0M", 2)},
      {kEnter, "\r"},
      {kEsc, "\x1b"},
      {{'h', 0x23}, "h"},
  };
  double t = 0;
  for (const Case& c : cases) {
    type_at(t += 1, c.key);
    WaitKey(game);
    EXPECT_EQ(game.lastKey, c.expected);
  }
}

TEST_F(WaitKeyTest, AWaitAnsweredWithinThirtySecondsDoesNotShakeAndTheNextCountsAfresh) {
  type_at(29.0, kEnter);
  type_at(58.0, kEnter);  // 29 s after the second wait began
  WaitKey(game);
  WaitKey(game);
  EXPECT_TRUE(log.writes.empty());
}

TEST_F(WaitKeyTest, AKeyDuringAShakeStopsItAndIsThrownAway) {
  type_at(31.0, kEsc);    // during the shake that starts at 30 s
  type_at(40.0, kEnter);  // the key that ends the wait
  WaitKey(game);
  EXPECT_EQ(game.lastKey, "\r");
  ASSERT_EQ(log.starts().size(), 1u);
  EXPECT_NEAR(log.starts()[0], kPeriod_s, 1e-9);
  // Register 8 went back to 0 as soon as the key came.
  const auto& last = log.writes.back();
  EXPECT_EQ(last.reg, 8);
  EXPECT_EQ(last.value, 0);
  EXPECT_NEAR(last.at_s, 31.0, 1.0 / hw::kVgaFrameHz + 1e-9);
  EXPECT_EQ(machine.vga().crtc_register(8), 0);
  EXPECT_EQ(machine.vga().crtc_register(9), 1);
}

TEST_F(WaitKeyTest, AShakeLeftAloneLastsFourSecondsAndTheNextBeginsThirtySecondsAfterTheLast) {
  type_at(75.0, kEnter);
  WaitKey(game);
  const auto starts = log.starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_NEAR(starts[0], kPeriod_s, 1e-9);
  EXPECT_NEAR(starts[1], 2 * kPeriod_s, 1e-9);
  // The first shake: random values into register 8, one pass a frame, then 0 at about 4 s.
  int passes = 0;
  double end_s = 0;
  for (const auto& w : log.writes) {
    if (w.at_s > starts[1] - 1) break;
    if (w.reg == 8) {
      ++passes;
      end_s = w.at_s;
    }
  }
  EXPECT_NEAR(end_s - starts[0], 4.0, 0.05);
  EXPECT_GT(passes, 250);  // about 70 frames a second for 4 seconds
  EXPECT_LT(passes, 300);
  EXPECT_EQ(machine.vga().crtc_register(8), 0);
}

TEST_F(WaitKeyTest, TheShakeLeavesThePictureInDisplayMemoryAlone) {
  for (int i = 0; i < 64000; i += 97)
    machine.memory().write8(hw::kGraphicsMemory + i, static_cast<std::uint8_t>(i));
  type_at(33.0, kEnter);
  type_at(34.0, kEnter);
  WaitKey(game);
  for (int i = 0; i < 64000; i += 97)
    ASSERT_EQ(machine.memory().read8(hw::kGraphicsMemory + i), static_cast<std::uint8_t>(i));
}

class MidnightWaitKeyTest : public WaitKeyTest {
 protected:
  MidnightWaitKeyTest()
      : WaitKeyTest(86400.0 - kPeriod_s - 2.0) {}  // the shake starts 2 s before midnight
};

TEST_F(MidnightWaitKeyTest, AShakeAcrossMidnightStillEndsAfterItsSeconds) {
  type_at(kPeriod_s + 20.0, kEnter);
  WaitKey(game);
  ASSERT_EQ(log.starts().size(), 1u);
  double end_s = 0;
  for (const auto& w : log.writes)
    if (w.reg == 8 && w.value == 0) end_s = w.at_s;
  EXPECT_NEAR(end_s - log.starts()[0], 4.0, 0.05);
}

}  // namespace
}  // namespace vemko
