/*
 * Gives the shared arrays their full size, zeroed or empty; WaveBuffer alone is DMA memory, held
 * as an address.
 */
#include "game/game.h"

namespace vemko {

void CreateSharedArrays(Game& g) {
  g.WaveBuffer = g.platform.io().allocate_dma_buffer(kWaveBufferBytes);
  g.HeroFrames.assign(kHeroFramesWords, 0);
  g.TileSheet.assign(kTileSheetWords, 0);
  g.BandBuffer.assign(kBandBufferWords, 0);
  g.MenuItems.assign(kMenuItemEntries, std::string());
  g.MapGrid.assign(kMapGridColumns * kMapGridRows, 0);
}

}  // namespace vemko
