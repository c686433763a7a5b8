#include "world/pause_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/headless/key_script.h"
#include "host/png_reader.h"
#include "platform/program_end.h"
#include "support/run_program.h"
#include "support/world_fixture.h"

namespace vemko {
namespace {

using testing::kDown;
using testing::kEnter;
using testing::kEsc;

constexpr std::uint8_t kPauseColour = 3, kSaveColour = 4, kCreditsColour = 5;

// Down to item n of a menu, then Enter.
std::vector<hw::BiosKey> Choose(int n) {
  std::vector<hw::BiosKey> keys(static_cast<std::size_t>(n - 1), kDown);
  keys.push_back(kEnter);
  return keys;
}
std::vector<hw::BiosKey> operator+(std::vector<hw::BiosKey> a, const std::vector<hw::BiosKey>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class PauseMenuTest : public testing::WorldFixture {
 protected:
  PauseMenuTest() {
    root.write("data/menus/menu.003", testing::MenuFileText(8));
    for (auto [name, colour] : {std::pair{"QRL", kPauseColour}, std::pair{"savegame", kSaveColour},
                                std::pair{"Credits", kCreditsColour}}) {
      root.write(std::string("data/images/") + name + ".IMG", testing::PictureFileBytes(colour));
      root.write(std::string("data/images/") + name + ".PAL", testing::PaletteFileBytes(colour));
    }
  }

  // Runs the pause menu with `keys`; true when it returned, false when it still waited for a key
  // after the last one.
  bool Pause(const std::vector<hw::BiosKey>& keys) {
    Type(keys);
    try {
      PauseMenu(game);
      return true;
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.status, 2);
      return false;
    }
  }

  // Every file under the game's directory with its contents.
  std::map<std::filesystem::path, std::string> Files() const {
    std::map<std::filesystem::path, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
      if (entry.is_regular_file()) files[entry.path()] = testing::read_file(entry.path());
    return files;
  }
};

TEST_F(PauseMenuTest, AnswersOtherThanSaveAndCreditsReturnToTheGame) {
  constexpr int kReset = 12, kDiskInfo = 3, kPlay = 132;
  struct Case {
    const char* what;
    std::vector<hw::BiosKey> keys;
    std::int16_t choice;
    std::vector<int> cd;  // the CD requests sent
  };
  const Case cases[] = {
      {"back to the game", Choose(3), 3, {}}, {"CD on", Choose(4), 4, {kReset, kDiskInfo, kPlay}},
      {"CD off", Choose(5), 5, {kReset}},     {"item 6", Choose(6), 6, {}},
      {"quit", Choose(7), 7, {kReset}},       {"Esc", {kEsc}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Pause(c.keys));
    EXPECT_EQ(game.menuChoice, c.choice);
    EXPECT_EQ(host.steps_left(), 0u);
    EXPECT_EQ(TakeCdCommands(), c.cd);
    // The pause picture with its heading in colour 255 on text row 4 stays on the screen.
    EXPECT_EQ(pixel(0, 199), kPauseColour);
    int heading_pixels = 0;
    for (int y = 24; y < 32; ++y)
      for (int x = 0; x < 320; ++x) heading_pixels += pixel(x, y) == 255;
    EXPECT_GT(heading_pixels, 0);
  }
}

TEST_F(PauseMenuTest, TheSaveScreenWaitsForAKeyOnlyAfterARealSlotAndSavesNothing) {
  // An Enter after the slot is taken by the key wait; without the wait it would open the save
  // screen again, and the pause menu would still be waiting when the keys run out.
  struct Case {
    const char* what;
    std::vector<hw::BiosKey> slot_keys;
    bool waits;
  };
  const Case cases[] = {
      {"Esc", {kEsc}, false},      {"slot 7", Choose(7), false}, {"slot 1", Choose(1), true},
      {"slot 3", Choose(3), true}, {"slot 8", Choose(8), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Files();
    auto keys = Choose(1) + c.slot_keys;
    if (c.waits) keys.push_back(kEnter);
    keys.push_back(kEsc);
    EXPECT_TRUE(Pause(keys));
    EXPECT_EQ(game.menuChoice, 0);
    EXPECT_EQ(host.steps_left(), 0u);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(TakeCdCommands(), std::vector<int>{});
  }
}

TEST_F(PauseMenuTest, TheCreditsShowUntilAKeyAndThePauseMenuComesBack) {
  // The pause menu names the picture "credits"; the file is "Credits".
  Type(Choose(2));
  host.append(host::ShotStep{"credits"});
  Type({kEnter});
  host.append(host::ShotStep{"again"});
  Type({kEsc});
  PauseMenu(game);
  EXPECT_EQ(game.menuChoice, 0);
  const auto credits = testing::read_png(root.path() / "credits.png");
  ASSERT_TRUE(credits);
  EXPECT_EQ(credits->pixels[0], kCreditsColour);
  EXPECT_EQ(credits->pixels[320 * 199 + 319], kCreditsColour);
  const auto again = testing::read_png(root.path() / "again.png");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pixels[320 * 199], kPauseColour);
}

TEST_F(PauseMenuTest, SaveGameStubChangesNothing) {
  std::int16_t slot = 3;
  const auto before = Files();
  SaveGameStub(game, slot);
  EXPECT_EQ(slot, 3);
  EXPECT_EQ(Files(), before);
}

}  // namespace
}  // namespace vemko
