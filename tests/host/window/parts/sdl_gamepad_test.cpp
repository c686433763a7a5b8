// Gamepads through SDL's game controller API, with a virtual pad that SDL drives like a real one:
// plugged in and out while the game runs, its buttons and stick typing the game's keys, a held
// direction repeating.

#include "host/window/parts/sdl_gamepad.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "hardware/machine.h"
#include "support/virtual_gamepad.h"

namespace vemko::host {
namespace {

class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gamepads.start()) GTEST_SKIP() << "no game controller subsystem: " << SDL_GetError();
    pump(0.0);  // pads of the machine itself, if any
    pads_before = gamepads.count();
  }
  // Lets SDL read the pads and hands their events to the part, at clock time now_s.
  void pump(double now_s) {
    SDL_Event event;
    SDL_PumpEvents();
    while (SDL_PollEvent(&event)) gamepads.handle_event(event, now_s);
  }
  std::vector<std::uint8_t> typed_scan_codes() {
    std::vector<std::uint8_t> codes;
    while (auto key = machine.keyboard().take()) codes.push_back(key->scan_code);
    return codes;
  }

  hw::VirtualClock clock;
  hw::Machine machine{clock};
  SdlGamepads gamepads{machine.keyboard()};
  int pads_before = 0;
};

constexpr std::uint8_t kUp = 0x48, kDown = 0x50, kRight = 0x4D, kEnter = 0x1C, kEsc = 0x01;

TEST_F(SdlGamepadTest, APadPluggedInWhileRunningTypesTheGamesKeys) {
  testing::VirtualGamepad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  pump(1.0);
  ASSERT_EQ(gamepads.count(), pads_before + 1) << "the pad was not opened";

  struct Press {
    SDL_GameControllerButton button;
    std::uint8_t scan_code;
  };
  const Press presses[] = {
      {SDL_CONTROLLER_BUTTON_A, kEnter},        {SDL_CONTROLLER_BUTTON_START, kEnter},
      {SDL_CONTROLLER_BUTTON_B, kEsc},          {SDL_CONTROLLER_BUTTON_BACK, kEsc},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDown}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kRight},
  };
  for (const Press& press : presses) {
    pad.set_button(press.button, true);
    pump(1.0);
    pad.set_button(press.button, false);
    pump(1.0);
    EXPECT_EQ(typed_scan_codes(), std::vector<std::uint8_t>{press.scan_code})
        << "button " << press.button << ": one key a push";
  }
  pad.set_button(SDL_CONTROLLER_BUTTON_X, true);
  pump(1.0);
  EXPECT_TRUE(typed_scan_codes().empty()) << "X has no key";
  EXPECT_FALSE(gamepads.next_repeat_s().has_value()) << "nothing held";
}

TEST_F(SdlGamepadTest, AHeldDirectionRepeatsUntilReleasedOrUnplugged) {
  testing::VirtualGamepad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  pump(0.0);
  pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  pump(10.0);
  EXPECT_EQ(typed_scan_codes(), std::vector<std::uint8_t>{kUp});
  ASSERT_TRUE(gamepads.next_repeat_s().has_value());
  EXPECT_DOUBLE_EQ(*gamepads.next_repeat_s(), 10.5);
  gamepads.type_repeats(10.49);
  EXPECT_TRUE(typed_scan_codes().empty()) << "before the delay";
  gamepads.type_repeats(10.5);
  EXPECT_EQ(typed_scan_codes(), std::vector<std::uint8_t>{kUp});
  pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  pump(10.55);
  gamepads.type_repeats(12.0);
  EXPECT_TRUE(typed_scan_codes().empty()) << "released";

  // The stick as well; pulling the pad out stops the repeat, and a stray event of the gone pad
  // types nothing.
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  pump(20.0);
  EXPECT_EQ(typed_scan_codes(), std::vector<std::uint8_t>{kDown});
  pad.unplug();
  pump(20.1);
  EXPECT_EQ(gamepads.count(), pads_before);
  EXPECT_FALSE(gamepads.next_repeat_s().has_value());
  gamepads.type_repeats(30.0);
  EXPECT_TRUE(typed_scan_codes().empty()) << "unplugged";
}

TEST_F(SdlGamepadTest, AWaitWakesToLookForPadsUntilOneIsThereThenForRepeatsAlone) {
  if (pads_before == 0) {
    ASSERT_TRUE(gamepads.next_due_s(3.0).has_value());
    EXPECT_DOUBLE_EQ(*gamepads.next_due_s(3.0), 3.0 + kPadLookPeriod_s);
  }
  testing::VirtualGamepad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  pump(3.0);
  EXPECT_FALSE(gamepads.next_due_s(3.0).has_value()) << "a pad and nothing held";
  pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  pump(3.0);
  ASSERT_TRUE(gamepads.next_due_s(3.1).has_value());
  EXPECT_DOUBLE_EQ(*gamepads.next_due_s(3.1), 3.5);
}

TEST_F(SdlGamepadTest, APartNeverStartedWantsNothing) {
  SdlGamepads idle{machine.keyboard()};
  EXPECT_FALSE(idle.next_due_s(1.0).has_value());
}

TEST_F(SdlGamepadTest, TheStickTypesOneArrowAPushPastItsDeadZone) {
  testing::VirtualGamepad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  pump(0.0);
  const Sint16 values[] = {4000, 12000, 20000, 30000, 12000, 4000, 20000};
  for (const Sint16 x : values) {
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, x);
    pump(1.0);
  }
  // Past the push distance at 20000; still held at 12000; let go at 4000; pushed again.
  EXPECT_EQ(typed_scan_codes(), (std::vector<std::uint8_t>{kRight, kRight}));
}

}  // namespace
}  // namespace vemko::host
