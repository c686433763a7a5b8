#include "world/world_rendering.h"

#include "world/world_data.h"

namespace vemko {

namespace {
constexpr std::uint32_t kDisplayMemory = 0xA000 * 16;  // the graphics screen, segment 0xA000
constexpr int kScreenWidth = 320;
constexpr int kTilePixels = 16;

// Puts tile `tile` with its top-left pixel at the cell's corner. A number outside 0..151 names no
// tile, and nothing is drawn for it: the cell keeps whatever the screen held there.
void PutTile(Game& g, int x, int y, std::int16_t tile) {
  if (tile < 0 || tile >= kTileCount) return;
  g.platform.display().put_image(kTilePixels * x, kTilePixels * y, g.TileSheet,
                                 tile * kTileSlotWords, platform::PutAction::kReplace);
}

bool OnMap(int x, int y) { return x >= 0 && x < kMapColumns && y >= 0 && y < kMapRows; }
}  // namespace

void DrawMap(Game& g) {
  for (int x = 0; x < kMapColumns; ++x) {
    for (int y = 0; y < kMapRows; ++y) PutTile(g, x, y, MapCell(g, x, y));
  }
}

void DrawHero(Game& g, std::int16_t frame) {
  if (OnMap(g.prevX, g.prevY)) PutTile(g, g.prevX, g.prevY, MapCell(g, g.prevX, g.prevY));
  if (!OnMap(g.heroX, g.heroY) || frame < 0 || frame >= kHeroFrameCount) return;

  // The frame is written pixel by pixel rather than put as an image, so that words of zero and
  // below let the tile show through; the frame's words run column by column.
  auto& io = g.platform.io();
  const int left = kTilePixels * g.heroX, top = kTilePixels * g.heroY;
  for (int r = 0; r < kTilePixels; ++r) {
    for (int c = 0; c < kTilePixels; ++c) {
      const std::int16_t w = g.HeroFrames[frame * kFrameWords + kTilePixels * c + r];
      if (w > 0) {
        io.poke(kDisplayMemory + static_cast<std::uint32_t>(kScreenWidth * (top + r) + left + c),
                static_cast<std::uint8_t>(w & 0xFF));
      }
    }
  }
}

}  // namespace vemko
