#include "app/game.h"

namespace vemko {

void CreateSharedArrays(Game& g) {
  g.WaveBuffer = g.platform.allocate_dma_buffer(kWaveBufferBytes);
  g.HeroFrames.assign(769, 0);
  g.TileSheet.assign(20001, 0);
  g.BandBuffer.assign(4001, 0);
  g.MenuItems.assign(51, std::string());
  g.MapGrid.assign(kMapGridColumns * 14, 0);
}

}  // namespace vemko
