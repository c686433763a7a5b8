// The map loader over any map file, and the screen drawn from what it read: every cell the
// tiles of, the hero at each cell of the screen, each cell's walkability.

#include "fuzz_game.h"
#include "world/world_data.h"
#include "world/world_rendering.h"

namespace {

// A tile sheet with every tile present, so that each tile number the map names is drawn.
void FillTileSheet(vemko::Game& g) {
  for (int tile = 0; tile < vemko::kTileCount; ++tile) {
    const int at = tile * vemko::kTileSlotWords;
    g.TileSheet[at] = 16 * 8;
    g.TileSheet[at + 1] = 16;
    for (int w = 2; w < vemko::kTileSlotWords; ++w)
      g.TileSheet[at + w] = static_cast<std::int16_t>(tile * 257);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  fuzz::write_game_file("data/maps/map00", fuzz::as_text(data, size));
  fuzz::FuzzGame run;
  run.platform.display().set_graphics_mode();
  Game& g = run.game;
  FillTileSheet(g);
  fuzz::run_game([&] {
    LoadMap(g, MapName(0, 0));
    DrawMap(g);
    int walkable = 0;
    for (std::int16_t x = 0; x < kMapColumns; ++x) {
      for (std::int16_t y = 0; y < kMapRows; ++y) {
        g.prevX = g.heroX;
        g.prevY = g.heroY;
        g.heroX = x;
        g.heroY = y;
        DrawHero(g, static_cast<std::int16_t>((x + y) % kHeroFrameCount));
        walkable += IsWalkable(MapCell(g, x, y)) ? 1 : 0;
      }
    }
    (void)walkable;
  });
  return 0;
}
