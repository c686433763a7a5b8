#pragma once
// A game over a small world written by the test: 20 tiles (0..12 ground, 13..19 obstacles), three
// hero frames, the "default" palette and the pause menu, and a CD-ROM extension that keeps the
// requests it is sent; with helpers that say what a tile cell of the screen must show.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/fake_redirector.h"
#include "support/game_fixture.h"
#include "support/world_files.h"
#include "world/world_data.h"

namespace vemko::testing {

inline constexpr int kTestTiles = 20;

class WorldFixture : public GameFixture {
 protected:
  WorldFixture() {
    root.write("Sprite.DAT", BlockFileBytes(TileSheetData(kTestTiles)));
    for (int f = 0; f < 3; ++f)
      root.write("data/spr/vemko" + std::to_string(f) + ".spr",
                 BlockFileBytes(FrameData(HeroFrame(f))));
    root.write("data/images/default.PAL", PaletteFileBytes(1));
    root.write("data/menus/menu.004", MenuFileText(7));
    LoadSprites(game);
    platform.display().set_graphics_mode();
    platform.data_segment().set_interrupt_2f([this](hw::CpuRegisters& r) { redirector(r); });
  }

  // The command codes of the CD requests sent so far: 12 the reset, 3 the disk information, 132
  // the play; and forgets them.
  std::vector<int> TakeCdCommands() {
    std::vector<int> commands;
    for (const auto& request : redirector.requests) commands.push_back(request.header[2]);
    redirector.requests.clear();
    return commands;
  }

  void WriteMap(const std::string& name, const std::function<int(int x, int y)>& tile) {
    root.write("data/maps/map" + name, MapFileText(tile));
  }

  // Keys one second apart from now on, each arriving at a wait of the program.
  void Type(const std::vector<hw::BiosKey>& keys) {
    double at = clock.now_s();
    for (const auto& key : keys) type_at(at += 1.0, key);
  }
  // Esc, then the pause menu's last item, quit.
  std::vector<hw::BiosKey> QuitKeys() const {
    return {kEsc, kDown, kDown, kDown, kDown, kDown, kDown, kEnter};
  }

  // The pixel (x, y) of cell (cx, cy) must be `tile`'s, or the frame's where its word is opaque.
  void ExpectCell(int cx, int cy, int tile, const Frame* frame = nullptr) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const std::int16_t w = frame ? (*frame)[16 * x + y] : 0;
        const int expected = w > 0 ? (w & 0xFF) : TilePixel(tile, x, y);
        ASSERT_EQ(pixel(16 * cx + x, 16 * cy + y), expected)
            << "cell (" << cx << ", " << cy << ") pixel (" << x << ", " << y << ")";
      }
  }
  // Every cell as `tile` gives it, the hero's cell with frame `frame` over it.
  void ExpectWorldScreen(const std::function<int(int x, int y)>& tile, int hero_x, int hero_y,
                         int frame) {
    const Frame hero = HeroFrame(frame);
    for (int cx = 0; cx < 20; ++cx)
      for (int cy = 0; cy < 12; ++cy) {
        SCOPED_TRACE(::testing::Message() << "cell " << cx << ", " << cy);
        ExpectCell(cx, cy, tile(cx, cy), cx == hero_x && cy == hero_y ? &hero : nullptr);
        if (::testing::Test::HasFatalFailure()) return;
      }
  }

  FakeRedirector redirector{machine.memory()};
};

}  // namespace vemko::testing
