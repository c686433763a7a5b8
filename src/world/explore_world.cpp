#include "world/explore_world.h"

#include <string>

#include "screen/key_strings.h"
#include "screen/pictures.h"
#include "screen/wait_key.h"
#include "world/pause_menu.h"
#include "world/world_data.h"
#include "world/world_rendering.h"

namespace vemko {

namespace {
constexpr std::int16_t kLastColumn = kMapColumns - 1;
constexpr std::int16_t kLastRow = kMapRows - 1;
constexpr std::int16_t kLastWorldScreen = 9;  // worldX and worldY run 0..9
constexpr std::int16_t kQuitChoice = 7;

void EnterScreen(Game& g) {
  g.platform.display().clear_screen();
  LoadPalette(g, "default");
  LoadMap(g, MapName(g.worldX, g.worldY));
  DrawMap(g);
  DrawHero(g, 0);
}

// What a key did to the loop: nothing more to do, a new screen to enter, or the end.
enum class Outcome { kStay, kNewScreen, kQuit };

Outcome MoveUp(Game& g) {
  if (g.heroY == 0 && g.worldY < kLastWorldScreen) {
    ++g.worldY;
    g.heroY = kLastRow;
    return Outcome::kNewScreen;
  }
  if (g.heroY > 0 && IsWalkable(MapCell(g, g.heroX, g.heroY - 1))) {
    --g.heroY;
    DrawHero(g, 0);
  }
  return Outcome::kStay;
}

Outcome MoveDown(Game& g) {
  if (g.heroY == kLastRow && g.worldY > 0) {
    --g.worldY;
    g.heroY = 0;
    return Outcome::kNewScreen;
  }
  if (g.heroY < kLastRow && IsWalkable(MapCell(g, g.heroX, g.heroY + 1))) {
    ++g.heroY;
    DrawHero(g, 0);
  }
  return Outcome::kStay;
}

Outcome MoveLeft(Game& g) {
  if (g.heroX == 0 && g.worldX > 0) {
    --g.worldX;
    g.heroX = kLastColumn;
    return Outcome::kNewScreen;
  }
  if (g.heroX > 0) {
    // The step flips before the cell is tested, so walking into a wall still counts as a step
    // of the walking animation.
    g.leftStep = g.leftStep == 1 ? 0 : 1;
    if (IsWalkable(MapCell(g, g.heroX - 1, g.heroY))) {
      --g.heroX;
      DrawHero(g, g.leftStep);
    }
  }
  return Outcome::kStay;
}

Outcome MoveRight(Game& g) {
  if (g.heroX == kLastColumn && g.worldX < kLastWorldScreen) {
    ++g.worldX;
    g.heroX = 0;
    return Outcome::kNewScreen;
  }
  if (g.heroX < kLastColumn) {
    g.rightStep = g.rightStep == 2 ? 0 : 2;  // flipped before the test, as on the left
    if (IsWalkable(MapCell(g, g.heroX + 1, g.heroY))) {
      ++g.heroX;
      DrawHero(g, g.rightStep);
    }
  }
  return Outcome::kStay;
}

Outcome Pause(Game& g) {
  PauseMenu(g);
  if (g.menuChoice == kQuitChoice) return Outcome::kQuit;
  // The world screen comes back from the grid in memory: the map file is not read again.
  g.platform.display().clear_screen();
  LoadPalette(g, "default");
  DrawMap(g);
  DrawHero(g, 0);
  return Outcome::kStay;
}

Outcome ActOnKey(Game& g, const std::string& key) {
  if (key == kUpKey) return MoveUp(g);
  if (key == kDownKey) return MoveDown(g);
  if (key == kLeftKey) return MoveLeft(g);
  if (key == kRightKey) return MoveRight(g);
  if (key == kEscKey) return Pause(g);
  return Outcome::kStay;
}
}  // namespace

void ExploreWorld(Game& g) {
  g.platform.display().set_graphics_mode();
  for (;;) {
    EnterScreen(g);
    Outcome outcome = Outcome::kStay;
    while (outcome == Outcome::kStay) {
      g.prevX = g.heroX;
      g.prevY = g.heroY;
      WaitKey(g);
      const std::string key = g.lastKey;
      outcome = ActOnKey(g, key);
    }
    if (outcome == Outcome::kQuit) return;
  }
}

}  // namespace vemko
