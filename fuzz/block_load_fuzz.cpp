// Block loads of any file: as the tile sheet, as each hero frame and as a picture, then drawn as
// the world draws them (every tile, the hero in each frame) and as the title shows a picture.

#include "fuzz_game.h"
#include "screen/pictures.h"
#include "world/world_data.h"
#include "world/world_rendering.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  const std::span<const std::uint8_t> bytes(data, size);
  for (const char* name : {"Sprite.DAT", "data/spr/vemko0.spr", "data/spr/vemko1.spr",
                           "data/spr/vemko2.spr", "data/images/fuzz.IMG"}) {
    fuzz::write_game_file(name, bytes);
  }
  fuzz::FuzzGame run;
  run.platform.display().set_graphics_mode();
  Game& g = run.game;
  fuzz::run_game([&] {
    LoadSprites(g);
    // Every tile once, across the screen's cells in turn.
    for (int tile = 0; tile < kTileCount; ++tile)
      MapCell(g, tile % kMapColumns, (tile / kMapColumns) % kMapRows) =
          static_cast<std::int16_t>(tile);
    DrawMap(g);
    g.heroX = 3;
    g.heroY = 4;
    for (std::int16_t frame = 0; frame < kHeroFrameCount; ++frame) DrawHero(g, frame);
    ShowImage(g, "fuzz");
  });
  return 0;
}
