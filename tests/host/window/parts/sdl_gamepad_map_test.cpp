// A gamepad's buttons and left stick reach the game as a PC keyboard's keys: D-pad and stick the
// arrows, A and Start Enter, B and Back Esc.

#include "host/window/parts/sdl_gamepad_map.h"

#include <gtest/gtest.h>

#include <optional>

namespace vemko::host {
namespace {

TEST(SdlGamepadMapTest, ButtonsGiveThePcKeyboardsCodes) {
  struct Case {
    SDL_GameControllerButton button;
    std::uint8_t character, scan_code;
    bool repeats;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0x48, true},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0x50, true},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0x4B, true},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0x4D, true},
      {SDL_CONTROLLER_BUTTON_A, 13, 0x1C, false},
      {SDL_CONTROLLER_BUTTON_START, 13, 0x1C, false},
      {SDL_CONTROLLER_BUTTON_B, 27, 0x01, false},
      {SDL_CONTROLLER_BUTTON_BACK, 27, 0x01, false},
  };
  for (const Case& c : cases) {
    const auto mapped = gamepad_key_for(c.button);
    ASSERT_TRUE(mapped.has_value()) << "button " << c.button;
    EXPECT_EQ(mapped->key.character, c.character) << "button " << c.button;
    EXPECT_EQ(mapped->key.scan_code, c.scan_code) << "button " << c.button;
    EXPECT_EQ(mapped->repeats, c.repeats) << "button " << c.button;
  }
}

TEST(SdlGamepadMapTest, OtherButtonsTypeNothing) {
  for (const SDL_GameControllerButton button :
       {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_GUIDE,
        SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_BUTTON_MAX}) {
    EXPECT_FALSE(gamepad_key_for(button).has_value()) << "button " << button;
  }
}

TEST(SdlGamepadMapTest, TheArrowOfEachDirection) {
  struct Case {
    StickDirection direction;
    std::uint8_t scan_code;
  };
  const Case cases[] = {{StickDirection::kUp, 0x48},
                        {StickDirection::kDown, 0x50},
                        {StickDirection::kLeft, 0x4B},
                        {StickDirection::kRight, 0x4D}};
  for (const Case& c : cases) {
    EXPECT_EQ(arrow_key(c.direction).character, 0);
    EXPECT_EQ(arrow_key(c.direction).scan_code, c.scan_code);
  }
}

TEST(SdlGamepadMapTest, TheStickPointsPastItsDeadZoneAndLetsGoWellInside) {
  using D = StickDirection;
  constexpr auto kNone = std::optional<D>{};
  struct Case {
    int x, y;
    std::optional<D> before, after;
  };
  const Case cases[] = {
      // At rest and within the push distance: nothing.
      {0, 0, kNone, kNone},
      {16383, 0, kNone, kNone},
      {0, -16383, kNone, kNone},
      // Past it: the axis pushed further; SDL's y grows downwards.
      {16384, 0, kNone, D::kRight},
      {-16384, 0, kNone, D::kLeft},
      {0, -16384, kNone, D::kUp},
      {0, 32767, kNone, D::kDown},
      {-32768, 0, kNone, D::kLeft},
      {30000, -20000, kNone, D::kRight},
      {20000, -30000, kNone, D::kUp},
      // Exactly diagonal: the horizontal arrow.
      {20000, 20000, kNone, D::kRight},
      // Held: it stays down to the release distance, then lets go.
      {10000, 0, D::kRight, D::kRight},
      {8192, 0, D::kRight, D::kRight},
      {8191, 0, D::kRight, kNone},
      {0, -9000, D::kUp, D::kUp},
      // Pushed the other way at once: the new direction.
      {-20000, 0, D::kRight, D::kLeft},
      // The other axis takes over only when pushed further and past the push distance.
      {20000, -16000, D::kRight, D::kRight},
      {9000, -16000, D::kRight, D::kRight},
      {9000, -16384, D::kRight, D::kUp},
      {12000, -17000, D::kRight, D::kUp},
      {17000, 20000, D::kRight, D::kDown},
  };
  for (const Case& c : cases) {
    const auto after = stick_direction(c.x, c.y, c.before);
    EXPECT_EQ(after, c.after) << c.x << "," << c.y << " held before: " << c.before.has_value();
  }
}

}  // namespace
}  // namespace vemko::host
