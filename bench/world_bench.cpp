// The cost of the exploration's three kinds of key on a headless machine: a move (one tile
// repainted and the hero drawn), a screen entry (a map file read and 240 tiles drawn) and a
// round trip through the pause menu (its picture and menu, then the world redrawn from memory).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "hardware/bios_keyboard.h"
#include "hardware/machine.h"
#include "host/host.h"
#include "platform/platform.h"
#include "run/game_run.h"
#include "support/temp_dir.h"
#include "support/world_files.h"
#include "world/explore_world.h"
#include "world/world_data.h"

namespace {

using vemko::hw::BiosKey;
constexpr BiosKey kEsc{27, 0x01}, kEnter{13, 0x1C}, kDown{0, 0x50}, kLeft{0, 0x4B}, kRight{0, 0x4D};

// A host that answers every wait with the next key of its list.
class KeyListHost : public vemko::host::Host {
 public:
  explicit KeyListHost(vemko::hw::Machine& machine) : machine_(machine) {}
  void service_input() override {}
  std::optional<vemko::host::Stop> wait(const vemko::host::WaitRequest&) override {
    if (next_ == keys_.size()) return vemko::host::Stop{2, "no more keys"};
    machine_.keyboard().type(keys_[next_++]);
    return std::nullopt;
  }
  void give(std::vector<BiosKey> keys) {
    keys_ = std::move(keys);
    next_ = 0;
  }

 private:
  vemko::hw::Machine& machine_;
  std::vector<BiosKey> keys_;
  std::size_t next_ = 0;
};

// A small world: a tile sheet of 20 tiles, the hero's frames, the "default" palette, two map
// screens side by side, the pause picture and menu; removed afterwards.
struct BenchWorld {
  BenchWorld() {
    using vemko::testing::BlockFileBytes;
    using vemko::testing::WordBytes;
    dir.write("Sprite.DAT", BlockFileBytes(vemko::testing::TileSheetData(20)));
    std::vector<std::int16_t> frame(256);
    for (int i = 0; i < 256; ++i) frame[i] = static_cast<std::int16_t>(i % 3 == 0 ? 0 : 200);
    for (int f = 0; f < 3; ++f)
      dir.write("data/spr/vemko" + std::to_string(f) + ".spr", BlockFileBytes(WordBytes(frame)));
    std::string palette;
    for (int i = 0; i < 768; ++i) palette += static_cast<char>(i % 64);
    dir.write("data/images/default.PAL", palette);
    dir.write("data/images/QRL.PAL", palette);
    dir.write("data/images/QRL.IMG", BlockFileBytes(std::string(64000, '\x21'), 0xA000));
    for (const char* name : {"00", "10"}) {
      std::string map;
      for (int i = 0; i < 240; ++i) map += std::to_string(i % 13) + (i % 12 == 11 ? "\r\n" : ",");
      dir.write(std::string("data/maps/map") + name, map);
    }
    dir.write("data/menus/menu.004",
              "7\r\n12\r\n8\r\n16\r\n255\r\n7\r\n14\r\nSave game\r\nCredits\r\nBack\r\nCD on\r\n"
              "CD off\r\nResume\r\nQuit\r\n");
  }
  const std::filesystem::path& path() const { return dir.path(); }
  vemko::testing::TempDir dir;
};

struct BenchGame {
  BenchWorld world;
  vemko::run::GameRun run{12 * 3600.0, {}};
  // The host goes to the run, which keeps it as long as the game; the bench gives it its keys.
  std::unique_ptr<KeyListHost> made = std::make_unique<KeyListHost>(run.machine());
  KeyListHost& host = *made;
  vemko::Game& game = run.start(std::move(made), {world.path(), {}, ""});
  vemko::platform::Platform& platform = run.platform();
  BenchGame() {
    vemko::CreateSharedArrays(game);
    vemko::LoadSprites(game);
    platform.display().set_graphics_mode();
  }
};

constexpr int kKeysPerRun = 1000;

// One exploration per iteration: its screen entry, `pair` given kKeysPerRun / 2 times, and the
// pause menu's quit. The counter gives the time of one step: a key, or a pair of keys when the
// pair is one step.
void RunKeys(benchmark::State& state, std::int16_t hero_x, std::vector<BiosKey> pair,
             int steps_per_pair) {
  BenchGame b;
  std::vector<BiosKey> keys;
  for (int i = 0; i < kKeysPerRun / 2; ++i) keys.insert(keys.end(), pair.begin(), pair.end());
  for (BiosKey k : {kEsc, kDown, kDown, kDown, kDown, kDown, kDown, kEnter}) keys.push_back(k);
  for (auto _ : state) {
    b.game.heroX = hero_x;
    b.game.heroY = 6;
    b.game.worldX = 0;
    b.host.give(keys);
    vemko::ExploreWorld(b.game);
    benchmark::DoNotOptimize(b.game.heroX);
  }
  if (b.game.menuChoice != 7) state.SkipWithError("the exploration did not end by the quit item");
  state.counters["per_step_s"] = benchmark::Counter(
      kKeysPerRun / 2 * steps_per_pair,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A step to the right and one back, inside the screen: one tile and one frame each.
void BM_Move(benchmark::State& state) { RunKeys(state, 5, {kRight, kLeft}, 2); }
BENCHMARK(BM_Move)->Unit(benchmark::kMillisecond);

// Over the right edge of map00 to map10 and back: a map file and 240 tiles each.
void BM_ScreenEntry(benchmark::State& state) { RunKeys(state, 19, {kRight, kLeft}, 2); }
BENCHMARK(BM_ScreenEntry)->Unit(benchmark::kMillisecond);

// Esc opens the pause menu (its picture, heading and menu), Esc leaves it (the world redrawn).
void BM_PauseRoundTrip(benchmark::State& state) { RunKeys(state, 5, {kEsc, kEsc}, 1); }
BENCHMARK(BM_PauseRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
