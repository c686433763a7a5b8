#include "world/world_data.h"

#include <span>

namespace vemko {

namespace {
constexpr int kMapFile = 1;
}  // namespace

void LoadSprites(Game& g) {
  auto& blocks = g.platform.blocks();
  blocks.load("Sprite.DAT", g.TileSheet, 0);
  const char* const frame_files[kHeroFrameCount] = {
      "data\\spr\\vemko0.spr", "data\\spr\\vemko1.spr", "data\\spr\\vemko2.spr"};
  const std::span<std::int16_t> frames(g.HeroFrames);
  for (int f = 0; f < kHeroFrameCount; ++f) {
    // Each frame is loaded into its own 512 bytes: a longer file is cut there, so it can neither
    // spill into the next frame nor run past the end of the array.
    blocks.load(frame_files[f],
                frames.subspan(static_cast<std::size_t>(f * kFrameWords), kFrameWords), 0);
  }
}

void LoadMap(Game& g, const std::string& mapName) {
  auto& files = g.platform.files();
  files.open("data\\maps\\map" + mapName, kMapFile, platform::FileMode::kText);
  for (int x = 0; x < kMapColumns; ++x) {
    for (int y = 0; y < kMapRows; ++y) files.read_number(kMapFile, MapCell(g, x, y));
  }
  files.close(kMapFile);
}

std::string MapName(std::int16_t worldX, std::int16_t worldY) {
  return std::to_string(worldX) + std::to_string(worldY);
}

}  // namespace vemko
