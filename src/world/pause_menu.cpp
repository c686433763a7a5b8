#include "world/pause_menu.h"

#include "cdaudio/cd_requests.h"
#include "screen/menu_engine.h"
#include "screen/pictures.h"
#include "screen/text_over_pictures.h"
#include "screen/wait_key.h"

namespace vemko {

namespace {
// The pause menu's items, as menu "004" lists them.
enum PauseChoice : std::int16_t {
  kSave = 1,
  kCredits = 2,
  kBackToGame = 3,
  kCdOn = 4,
  kCdOff = 5,
  kQuit = 7,
};
// The slot menu's answer that, like Esc, saves nothing and asks for no key.
constexpr std::int16_t kNoSlot = 7;
}  // namespace

void SaveGameStub(Game& /*g*/, std::int16_t& /*slot*/) {}

void PauseMenu(Game& g) {
  for (;;) {
    ShowImage(g, "QRL");
    DrawTitleLine(g, "Your game is paused", 4, 255);
    RunMenu(g, "004");
    switch (g.menuChoice) {
      case kSave:
        ShowImage(g, "savegame");
        RunMenu(g, "003");
        if (g.menuChoice != 0 && g.menuChoice != kNoSlot) {
          SaveGameStub(g, g.menuChoice);
          WaitKey(g);
        }
        continue;
      case kCredits:
        ShowImage(g, "credits");
        WaitKey(g);
        continue;
      case kCdOn:
        PlayCdAudio(g);
        return;
      case kCdOff:
      case kQuit:  // the music stops with the game
        ResetCdDrive(g);
        return;
      case kBackToGame:
      default:  // item 6 and Esc go back to the game as well
        return;
    }
  }
}

}  // namespace vemko
