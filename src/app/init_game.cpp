#include "app/init_game.h"

#include "sound/sound_blaster_access.h"
#include "world/world_data.h"

namespace vemko {

void InitGame(Game& g) {
  LoadSprites(g);
  g.heroX = 0;
  g.heroY = 0;
  g.leftStep = 0;
  g.rightStep = 0;
  ReadBlasterSettings(g);
  SetCdVolume(g, 10, 10);
  std::int16_t left = 10, right = 10;
  MasterVolume(g, left, right, 0);
}

void PlaceHeroAtStart(Game& g) {
  g.heroX = 1;
  g.heroY = 1;
}

}  // namespace vemko
