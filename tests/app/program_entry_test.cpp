/*
 * Checks how a raw command line becomes the tail that is compared with /DEBUG and, on the game
 * fixture, the hero's start position, the sizes of the shared arrays and the closing screen.
 * ExitScreen waits for a key and leaves by throwing ProgramEnd, so its test queues the key first
 * and treats a normal return as a failure.
 */
#include "app/program_entry.h"

#include <gtest/gtest.h>

#include "app/init_game.h"
#include "platform/program_end.h"
#include "screen/exit_screen.h"
#include "support/game_fixture.h"
#include "support/text_rows.h"

namespace vemko {
namespace {

TEST(CommandTailTest, OnlyTheDebugSwitchItselfStartsTheExploration) {
  struct Case {
    std::string command_line;
    std::string tail;
    bool debug;
  };
  // Leading blanks go, and the text stops at a carriage return or a NUL, but a trailing blank or a
  // leading tab stays and spoils the match. The length 8 is 6 for /debug, the NUL and the x;
  // without it the string would end at the NUL. The \xe9 literal is split because the b of bug
  // would be read as another hex digit.
  const Case cases[] = {
      {"/DEBUG", "/DEBUG", true},
      {"/debug", "/DEBUG", true},
      {"/DeBuG", "/DEBUG", true},
      {"   /debug", "/DEBUG", true},
      {"/debug\rrest", "/DEBUG", true},
      {std::string("/debug\0x", 8), "/DEBUG", true},
      {"/DEBUG ", "/DEBUG ", false},
      {"/debug now", "/DEBUG NOW", false},
      {"\t/DEBUG", "\t/DEBUG", false},
      {"", "", false},
      {"-debug", "-DEBUG", false},
      {"/d\xe9"
       "bug",
       "/D\xe9"
       "BUG",
       false},  // only a..z change case
  };
  for (const Case& c : cases) {
    const std::string tail = FormCommandTail(c.command_line);
    EXPECT_EQ(tail, c.tail) << c.command_line;
    EXPECT_EQ(tail == "/DEBUG", c.debug) << c.command_line;
  }
}

class StartUpTest : public testing::GameFixture {};

TEST_F(StartUpTest, PlaceHeroAtStartMovesOnlyTheHero) {
  // None of these is 0, so a routine that also cleared the other fields would be caught.
  game.worldX = 3;
  game.worldY = 7;
  game.prevX = 9;
  game.leftStep = 1;
  game.rightStep = 2;
  PlaceHeroAtStart(game);
  EXPECT_EQ(game.heroX, 1);
  EXPECT_EQ(game.heroY, 1);
  EXPECT_EQ(game.worldX, 3);
  EXPECT_EQ(game.worldY, 7);
  EXPECT_EQ(game.prevX, 9);
  EXPECT_EQ(game.leftStep, 1);
  EXPECT_EQ(game.rightStep, 2);
}

TEST_F(StartUpTest, SharedArraysHaveTheirSizes) {
  EXPECT_EQ(game.HeroFrames.size(), 769u);
  EXPECT_EQ(game.TileSheet.size(), 20001u);
  EXPECT_EQ(game.BandBuffer.size(), 4001u);
  EXPECT_EQ(game.MenuItems.size(), 51u);
  EXPECT_EQ(game.MapGrid.size(), 294u);
  // The sample buffer lies in conventional memory and crosses no 64 KiB DMA page.
  EXPECT_NE(game.WaveBuffer, 0u);
  // First and last byte must give the same quotient: a 0x1000-byte buffer at 0x2F000 ends at
  // 0x2FFFF and passes, while one at 0x2F001 would reach 0x30000 and fail.
  EXPECT_EQ(game.WaveBuffer / 0x10000, (game.WaveBuffer + kWaveBufferBytes - 1) / 0x10000);
}

TEST_F(StartUpTest, TheExitScreenShowsItsFourteenLinesWaitsForAKeyAndEnds) {
  // Starting in graphics mode makes the later mode check prove that ExitScreen itself switched to
  // text.
  platform.display().set_graphics_mode();
  type_at(1.0, testing::kEnter);
  try {
    ExitScreen(game);
    FAIL() << "ExitScreen returned";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(machine.vga().mode(), hw::Vga::Mode::kText80x25);
  const std::string rows[25] = {"The Adventures of Vemko Brane Demo",
                                "",
                                "",
                                "",
                                "Please direct all questions, comments, and other",
                                std::string("things to ") + VEMKO_TEST_CONTACT + ".  Thank you for",
                                "downloading this program.",
                                "",
                                "",
                                "",
                                std::string("Dedicated to ") + VEMKO_TEST_DEDICATION,
                                "",
                                "",
                                "You will be missed, dude!"};
  // Screen rows count from 1, the array from 0. Only 14 strings are given; the other 11 are empty,
  // so rows 15 to 25 must be blank.
  for (int r = 1; r <= 25; ++r)
    EXPECT_EQ(testing::TextRow(machine.memory(), r), rows[r - 1]) << "row " << r;
  EXPECT_EQ(game.lastKey, "\r");
}

}  // namespace
}  // namespace vemko
