#include "app/title_and_main_menu.h"

#include <cstdint>

#include "app/init_game.h"
#include "cdaudio/cd_requests.h"
#include "screen/exit_screen.h"
#include "screen/menu_engine.h"
#include "screen/pictures.h"
#include "screen/text_over_pictures.h"
#include "screen/wait_key.h"
#include "sound/wave_playback.h"
#include "world/explore_world.h"

namespace vemko {

namespace {
enum MainChoice : std::int16_t { kNewGame = 1, kLoadGame = 2, kOptions = 3, kQuit = 4 };
enum OptionsChoice : std::int16_t { kCredits = 1, kMakerInfo = 2 };
}  // namespace

void NewGame(Game& g) {
  PlayCdAudio(g);
  PlaceHeroAtStart(g);
  ExploreWorld(g);
}

void LoadGameScreen(Game& g) {
  ShowImage(g, "loadgame");
  RunMenu(g, "003");
}

void OptionsMenu(Game& g) {
  for (;;) {
    ShowImage(g, "Options");
    RunMenu(g, "002");
    switch (g.menuChoice) {
      case kCredits:
        g.platform.display().clear_screen();
        ShowImage(g, "Credits");
        WaitKey(g);
        break;
      case kMakerInfo:
        ShowImage(g, "QrlInfo");
        WaitKey(g);
        break;
      default:
        return;
    }
  }
}

void TitleAndMainMenu(Game& g) {
  auto& display = g.platform.display();
  display.set_graphics_mode();
  ShowImage(g, "quorlin");
  PlayWave(g, "Quorlin");
  WaitKey(g);
  ShowImage(g, "Copyrigt");
  WaitKey(g);
  ShowImage(g, "title");
  WaitKey(g);
  PlayWave(g, "welcome");

  // Coming back from a sub-screen or a game redraws only the menu: the logos are seen once a run.
  for (bool in_menu = true; in_menu;) {
    display.clear_screen();
    ShowImage(g, "Menu");
    DrawTitleLine(g, "The Adventures of Vemko Brane", 4, 255);
    RunMenu(g, "001");
    switch (g.menuChoice) {
      case kNewGame:
        NewGame(g);
        break;
      case kLoadGame:
        LoadGameScreen(g);
        break;
      case kOptions:
        OptionsMenu(g);
        break;
      case kQuit:
        ExitScreen(g);
      default:  // Esc, or an item beyond the four
        in_menu = false;
        break;
    }
  }

  // Leaving the main menu otherwise than by its quit item passes through the options menu, whose
  // answer nobody looks at, on the way to the closing screen.
  RunMenu(g, "002");
  display.clear_screen();
  LoadPalette(g, "default");
}

}  // namespace vemko
