#include "app/title_and_main_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hardware/vga.h"
#include "host/headless/key_script.h"
#include "host/png_reader.h"
#include "platform/program_end.h"
#include "support/world_fixture.h"

namespace vemko {
namespace {

using testing::kDown;
using testing::kEnter;
using testing::kEsc;
using testing::kRight;

// Each picture is one colour of its own, away from the menus' colours (7, 9, 14) and 255.
enum PictureColour : std::uint8_t {
  kLogo = 41,
  kCopyright,
  kTitle,
  kMenu,
  kLoadGame,
  kOptions,
  kCredits,
  kMakerInfo,
  kPause,
};

std::vector<hw::BiosKey> Choose(int n) {
  std::vector<hw::BiosKey> keys(static_cast<std::size_t>(n - 1), kDown);
  keys.push_back(kEnter);
  return keys;
}

int Ground(int x, int y) { return (x + y) % 13; }
int OtherGround(int x, int y) { return (3 * x + y + 1) % 13; }

class TitleAndMainMenuTest : public testing::WorldFixture {
 protected:
  TitleAndMainMenuTest() {
    const std::pair<const char*, std::uint8_t> pictures[] = {
        {"quorlin", kLogo},    {"Copyrigt", kCopyright}, {"title", kTitle},
        {"Menu", kMenu},       {"loadgame", kLoadGame},  {"Options", kOptions},
        {"Credits", kCredits}, {"QrlInfo", kMakerInfo},  {"QRL", kPause}};
    for (auto [name, colour] : pictures) {
      root.write(std::string("data/images/") + name + ".IMG", testing::PictureFileBytes(colour));
      root.write(std::string("data/images/") + name + ".PAL", testing::PaletteFileBytes(colour));
    }
    root.write("data/menus/menu.001", testing::MenuFileText(5));
    root.write("data/menus/menu.002", testing::MenuFileText(5));
    root.write("data/menus/menu.003", testing::MenuFileText(8));
    WriteMap("00", Ground);
    WriteMap("10", OtherGround);
  }

  // Keys, and shots taken at the wait the keys before them lead to.
  void Steps(const std::vector<std::variant<hw::BiosKey, std::string>>& steps) {
    for (const auto& step : steps) {
      if (const auto* key = std::get_if<hw::BiosKey>(&step))
        Type({*key});
      else
        host.append(host::ShotStep{std::get<std::string>(step)});
    }
  }
  void Shot(const std::string& name) { host.append(host::ShotStep{name}); }

  // Runs a routine: nothing when it returned, else the status the program ended with.
  std::optional<int> Run(const std::function<void(Game&)>& routine) {
    try {
      routine(game);
      return std::nullopt;
    } catch (const platform::ProgramEnd& end) {
      return end.status;
    }
  }

  // The shot's colour at the bottom-left corner, which no menu or heading reaches.
  int ShotCorner(const std::string& name) const {
    const auto png = testing::read_png(root.path() / (name + ".png"));
    return png ? png->pixels[320 * 199] : -1;
  }
  // Whether the shot has heading pixels (colour 255) on text row 4.
  bool ShotHasHeading(const std::string& name) const {
    const auto png = testing::read_png(root.path() / (name + ".png"));
    if (!png) return false;
    for (int i = 320 * 24; i < 320 * 32; ++i)
      if (png->pixels[i] == 255) return true;
    return false;
  }
  void ExpectBlankInDefaultPalette() {
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, y), 0) << x << ", " << y;
    const std::string palette = testing::PaletteFileBytes(1);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(machine.vga().dac_entry(i).g, palette[3 * i + 1]) << i;
  }

  const std::vector<hw::BiosKey> kThroughLogos = {kEnter, kEnter, kEnter};
};

TEST_F(TitleAndMainMenuTest, TheLogosComeOnceThenEscLeavesThroughTheOptionsBox) {
  Steps({std::string("logo"), kEnter, std::string("copyright"), kEnter, std::string("title"),
         kEnter, std::string("menu"), kEsc, std::string("box"), kEnter});
  EXPECT_EQ(Run(TitleAndMainMenu), std::nullopt);
  EXPECT_EQ(host.steps_left(), 0u);
  EXPECT_EQ(ShotCorner("logo"), kLogo);
  EXPECT_EQ(ShotCorner("copyright"), kCopyright);
  EXPECT_EQ(ShotCorner("title"), kTitle);
  EXPECT_EQ(ShotCorner("menu"), kMenu);
  EXPECT_TRUE(ShotHasHeading("menu"));
  EXPECT_EQ(ShotCorner("box"), kMenu);  // the options box over the main menu
  ExpectBlankInDefaultPalette();
}

TEST_F(TitleAndMainMenuTest, AnItemBeyondTheFourLeavesLikeEsc) {
  Type(kThroughLogos);
  Type(Choose(5));
  Type({kEsc});  // the options box's answer is not looked at
  EXPECT_EQ(Run(TitleAndMainMenu), std::nullopt);
  EXPECT_EQ(host.steps_left(), 0u);
  ExpectBlankInDefaultPalette();
}

TEST_F(TitleAndMainMenuTest, QuitGoesStraightToTheClosingScreen) {
  Type(kThroughLogos);
  Type(Choose(4));
  Type({kEnter});  // the closing screen's key
  EXPECT_EQ(Run(TitleAndMainMenu), 0);
  EXPECT_EQ(host.steps_left(), 0u);
  EXPECT_EQ(machine.vga().mode(), hw::Vga::Mode::kText80x25);
}

TEST_F(TitleAndMainMenuTest, TheFirstThreeItemsComeBackToAFreshMainMenuWithoutTheLogos) {
  struct Case {
    const char* what;
    int item;
    std::vector<hw::BiosKey> leave;  // the keys that leave the sub-screen
    int sub_corner;                  // what the sub-screen shows in the corner
    std::vector<int> cd;             // the CD requests' command codes
  };
  std::vector<hw::BiosKey> quit = QuitKeys();
  const Case cases[] = {
      // The world screen leaves its bottom band black. The music plays from the start of the
      // game (reset, disk information, play) and stops with the pause menu's quit (reset).
      {"new game", 1, quit, 0, {12, 3, 132, 12}},
      {"load game", 2, {kEsc}, kLoadGame, {}},
      {"options", 3, {kEsc}, kOptions, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Type(kThroughLogos);
    Type(Choose(c.item));
    Shot("sub");
    Type(c.leave);
    Shot("back");
    Type({kEsc, kEnter});
    EXPECT_EQ(Run(TitleAndMainMenu), std::nullopt);
    EXPECT_EQ(host.steps_left(), 0u);
    EXPECT_EQ(ShotCorner("sub"), c.sub_corner);
    EXPECT_EQ(ShotCorner("back"), kMenu);
    EXPECT_TRUE(ShotHasHeading("back"));
    EXPECT_EQ(TakeCdCommands(), c.cd);
  }
}

TEST_F(TitleAndMainMenuTest, ASecondNewGameStartsAtOneOneWhereTheFirstEnded) {
  Type(kThroughLogos);
  Type(Choose(1));
  Type(std::vector<hw::BiosKey>(19, kRight));  // from (1, 1) over the right edge
  Type(QuitKeys());
  Type(Choose(1));
  EXPECT_EQ(Run(TitleAndMainMenu), 2);  // still exploring when the keys ran out
  EXPECT_EQ(game.worldX, 1);
  EXPECT_EQ(game.worldY, 0);
  EXPECT_EQ(game.heroX, 1);
  EXPECT_EQ(game.heroY, 1);
  EXPECT_EQ(game.rightStep, 0);  // 18 steps within the screen: the toggle is back at 0
  ExpectWorldScreen(OtherGround, 1, 1, 0);
}

TEST_F(TitleAndMainMenuTest, TheOptionsShowTheirTwoPicturesAndLeaveOnAnyOtherAnswer) {
  struct Case {
    const char* what;
    std::vector<hw::BiosKey> keys;
    int shown;  // the picture shown until a key, or -1 when the options are left at once
  };
  const Case cases[] = {
      {"credits", Choose(1), kCredits}, {"maker", Choose(2), kMakerInfo}, {"item 3", Choose(3), -1},
      {"item 4", Choose(4), -1},        {"item 5", Choose(5), -1},        {"Esc", {kEsc}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Type(c.keys);
    if (c.shown >= 0) {
      Shot("shown");
      Type({kEnter});
      Shot("options");
      Type({kEsc});
    }
    EXPECT_EQ(Run(OptionsMenu), std::nullopt);
    EXPECT_EQ(host.steps_left(), 0u);
    if (c.shown >= 0) {
      EXPECT_EQ(ShotCorner("shown"), c.shown);
      EXPECT_EQ(ShotCorner("options"), kOptions);
    }
  }
}

TEST_F(TitleAndMainMenuTest, TheLoadGameScreenReturnsOnEveryAnswerAndChangesNothing) {
  game.heroX = 7;
  game.worldY = 3;
  for (const auto& keys : {std::vector<hw::BiosKey>{kEsc}, Choose(1), Choose(8)}) {
    Type(keys);
    EXPECT_EQ(Run(LoadGameScreen), std::nullopt);
    EXPECT_EQ(host.steps_left(), 0u);
    EXPECT_EQ(pixel(0, 199), kLoadGame);
    EXPECT_EQ(game.heroX, 7);
    EXPECT_EQ(game.worldY, 3);
  }
}

}  // namespace
}  // namespace vemko
