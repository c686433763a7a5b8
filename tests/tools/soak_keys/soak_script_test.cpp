// The soak scripts: exact key counts, the same script for the same seed, and, played through a
// model of the game's screens, every menu answered, the shakes where they should be, and the end
// of the program on the script's last key.

#include "soak_keys/soak_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content_builder/content_builder.h"
#include "host/headless/key_script.h"

namespace vemko::tools {
namespace {

enum class Screen {
  kLogo,
  kCopyright,
  kTitle,
  kMainMenu,
  kMainMenuLeft,  // Esc at the main menu: the options box once more, then the end
  kLoadSlots,
  kOptions,
  kOptionsPicture,
  kWorld,
  kPause,
  kSaveSlots,
  kSlotKey,
  kPauseCredits,
  kClosing,
  kEnded,
};

// The game as the player meets it, with the demo content's menus: which screen waits for the
// next key, and where its highlight stands.
class GameModel {
 public:
  void play(const host::KeyScript& script) {
    for (const host::ScriptStep& step : script.steps) {
      if (const auto* shot = std::get_if<host::ShotStep>(&step)) {
        shots[shot->name] = screen_;
      } else if (const auto* wait = std::get_if<host::WaitStep>(&step)) {
        idle_s_ += wait->seconds;
      } else {
        press(std::get<host::KeyStep>(step).key);
      }
    }
  }

  Screen screen() const { return screen_; }
  std::map<std::string, Screen> shots;
  std::set<std::pair<Screen, int>> answers;  // each menu's answers given (0 for Esc)
  std::set<Screen> shaken;                   // screens on which a shake took a key
  int keys_after_the_end = 0;
  int new_games = 0;

 private:
  static int items(Screen s) {
    switch (s) {
      case Screen::kMainMenu:
        return 4;
      case Screen::kMainMenuLeft:
      case Screen::kOptions:
        return 3;
      default:
        return 7;
    }
  }
  static bool is_menu(Screen s) {
    return s == Screen::kMainMenu || s == Screen::kMainMenuLeft || s == Screen::kLoadSlots ||
           s == Screen::kOptions || s == Screen::kPause || s == Screen::kSaveSlots;
  }
  void go(Screen s) {
    screen_ = s;
    selection_ = 1;
  }

  void press(hw::BiosKey key) {
    if (screen_ == Screen::kEnded) {
      ++keys_after_the_end;
      return;
    }
    // Shakes start 30 s into a wait and last 4 s; a key during one is the shake's.
    if (idle_s_ >= 30 && std::fmod(idle_s_, 30.0) < 4) {
      shaken.insert(screen_);
      idle_s_ = 4;  // the shake is over; the wait goes on
      return;
    }
    idle_s_ = 0;
    const bool up = key.character == 0 && key.scan_code == 0x48;
    const bool down = key.character == 0 && key.scan_code == 0x50;
    const bool enter = key.character == 13, esc = key.character == 27;
    if (is_menu(screen_)) {
      if (up && selection_ > 1) --selection_;
      if (down && selection_ < items(screen_)) ++selection_;
      if (enter || esc) answer(esc ? 0 : selection_);
      return;
    }
    switch (screen_) {
      case Screen::kLogo:
        return go(Screen::kCopyright);
      case Screen::kCopyright:
        return go(Screen::kTitle);
      case Screen::kTitle:
        return go(Screen::kMainMenu);
      case Screen::kOptionsPicture:
        return go(Screen::kOptions);
      case Screen::kSlotKey:
      case Screen::kPauseCredits:
        return go(Screen::kPause);
      case Screen::kWorld:
        if (esc) go(Screen::kPause);
        return;
      default:  // the closing screen
        return go(Screen::kEnded);
    }
  }

  void answer(int choice) {
    const Screen menu = screen_;
    answers.insert({menu, choice});
    switch (menu) {
      case Screen::kMainMenu:
        if (choice == 1) ++new_games;
        return go(choice == 1   ? Screen::kWorld
                  : choice == 2 ? Screen::kLoadSlots
                  : choice == 3 ? Screen::kOptions
                  : choice == 4 ? Screen::kClosing
                                : Screen::kMainMenuLeft);
      case Screen::kMainMenuLeft:
        return go(Screen::kClosing);
      case Screen::kLoadSlots:
        return go(Screen::kMainMenu);
      case Screen::kOptions:
        return go(choice == 1 || choice == 2 ? Screen::kOptionsPicture : Screen::kMainMenu);
      case Screen::kPause:
        return go(choice == 1   ? Screen::kSaveSlots
                  : choice == 2 ? Screen::kPauseCredits
                  : choice == 7 ? Screen::kMainMenu
                                : Screen::kWorld);
      default:  // the save screen's slots
        return go(choice == 0 || choice == 7 ? Screen::kPause : Screen::kSlotKey);
    }
  }

  Screen screen_ = Screen::kLogo;
  int selection_ = 1;
  double idle_s_ = 0;
};

host::KeyScript parsed(const std::string& text) {
  auto result = host::parse_key_script_text(text, "soak.keys");
  EXPECT_EQ(result.error, "");
  return std::move(result.script);
}

std::int64_t key_count(const host::KeyScript& script) {
  std::int64_t keys = 0;
  for (const auto& step : script.steps) keys += std::holds_alternative<host::KeyStep>(step);
  return keys;
}

TEST(SoakScriptTest, HasExactlyTheKeysAskedForAndEndsTheProgramOnItsLastKey) {
  for (const std::int64_t keys : {std::int64_t{17}, std::int64_t{18}, std::int64_t{40},
                                  std::int64_t{1000}, std::int64_t{5000}, std::int64_t{30000}}) {
    for (const std::uint64_t seed : {1u, 2u, 99u}) {
      SCOPED_TRACE(std::to_string(keys) + " keys, seed " + std::to_string(seed));
      const host::KeyScript script = parsed(soak_script(keys, seed));
      EXPECT_EQ(key_count(script), keys);
      GameModel game;
      game.play(script);
      EXPECT_EQ(game.screen(), Screen::kEnded);
      EXPECT_EQ(game.keys_after_the_end, 0);
      EXPECT_EQ(game.shots["world"], Screen::kWorld);
      EXPECT_EQ(game.shots["closing"], Screen::kClosing);
    }
  }
}

TEST(SoakScriptTest, TheSameSeedGivesTheSameScriptAndOtherSeedsOthers) {
  const std::string first = soak_script(3000, 5);
  EXPECT_EQ(soak_script(3000, 5), first);
  std::set<std::string> scripts = {first};
  for (const std::uint64_t seed : {0u, 6u, 7u, 1000u}) scripts.insert(soak_script(3000, seed));
  EXPECT_EQ(scripts.size(), 5u);
}

TEST(SoakScriptTest, StartsWithTheTitlePicturesAndNewGame) {
  const host::KeyScript script = parsed(soak_script(500, 3));
  ASSERT_GE(script.steps.size(), 4u);
  for (int i = 0; i < kSoakStartKeys; ++i) {
    const auto* key = std::get_if<host::KeyStep>(&script.steps[i]);
    ASSERT_NE(key, nullptr) << i;
    EXPECT_EQ(key->key.character, 13) << i;
  }
}

TEST(SoakScriptTest, ALongScriptAnswersEveryMenuWithEveryItemAndShakesInTheWorldAndInMenus) {
  GameModel game;
  game.play(parsed(soak_script(100000, 11)));
  ASSERT_EQ(game.screen(), Screen::kEnded);
  for (int choice = 0; choice <= 7; ++choice) {
    EXPECT_TRUE(game.answers.count({Screen::kPause, choice})) << "pause " << choice;
    EXPECT_TRUE(game.answers.count({Screen::kSaveSlots, choice})) << "save slot " << choice;
  }
  for (int choice = 1; choice <= 4; ++choice)
    EXPECT_TRUE(game.answers.count({Screen::kMainMenu, choice})) << "main " << choice;
  for (int choice = 0; choice <= 3; ++choice)
    EXPECT_TRUE(game.answers.count({Screen::kOptions, choice})) << "options " << choice;
  EXPECT_GT(game.new_games, 2);
  EXPECT_TRUE(game.shaken.count(Screen::kWorld));
  EXPECT_TRUE(game.shaken.count(Screen::kPause));
}

TEST(SoakScriptTest, KnowsTheDemoContentsMenus) {
  const auto menus = load_menus(std::filesystem::path(VEMKO_SOURCE_DIR) / "content");
  ASSERT_TRUE(menus) << menus.error();
  const SoakMenus soak;
  EXPECT_EQ(menus->at("001").items.size(), soak.main_items);
  EXPECT_EQ(menus->at("002").items.size(), soak.options_items);
  EXPECT_EQ(menus->at("003").items.size(), soak.slot_items);
  EXPECT_EQ(menus->at("004").items.size(), soak.pause_items);
}

TEST(SoakScriptTest, RefusesTooFewKeysAndMenusTooShortForTheGamesChoices) {
  EXPECT_EQ(soak_script(kSoakMinimumKeys - 1, 1), "");
  EXPECT_EQ(soak_script(0, 1), "");
  EXPECT_NE(soak_script(kSoakMinimumKeys, 1), "");
  const SoakMenus too_short[] = {{3, 3, 7, 7}, {4, 2, 7, 7}, {4, 3, 6, 7}, {4, 3, 7, 6}};
  for (const SoakMenus& menus : too_short)
    EXPECT_EQ(soak_script(1000, 1, menus), "")
        << menus.main_items << menus.options_items << menus.slot_items << menus.pause_items;
}

}  // namespace
}  // namespace vemko::tools
