// The cost of putting a full-screen picture up and drawing a menu over it, on a headless machine.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/game.h"
#include "hardware/machine.h"
#include "host/host.h"
#include "platform/platform.h"
#include "run/game_run.h"
#include "screen/menu_engine.h"
#include "screen/pictures.h"
#include "support/temp_dir.h"
#include "support/world_files.h"

namespace {

// A host whose every wait is answered by Enter, so a menu returns as soon as it is drawn.
class EnterHost : public vemko::host::Host {
 public:
  explicit EnterHost(vemko::hw::Machine& machine) : machine_(machine) {}
  void service_input() override {}
  std::optional<vemko::host::Stop> wait(const vemko::host::WaitRequest&) override {
    machine_.keyboard().type({13, 0x1C});
    return std::nullopt;
  }

 private:
  vemko::hw::Machine& machine_;
};

// A game directory with one picture, its palette and a seven-item menu; removed afterwards.
struct BenchDirectory {
  BenchDirectory() {
    std::string pixels;
    for (int i = 0; i < 64000; ++i) pixels += static_cast<char>(i * 31 + i / 320);
    dir.write("data/images/bench.IMG", vemko::testing::BlockFileBytes(pixels, 0xA000));
    std::string palette;
    for (int i = 0; i < 768; ++i) palette += static_cast<char>(i % 64);
    dir.write("data/images/bench.PAL", palette);
    dir.write("data/menus/menu.001",
              "7\r\n12\r\n8\r\n16\r\n255\r\n7\r\n14\r\nNew game\r\nLoad game\r\nOptions\r\n"
              "Credits\r\n\"Help, keys\"\r\nSound\r\nQuit\r\n");
  }
  const std::filesystem::path& path() const { return dir.path(); }
  vemko::testing::TempDir dir;
};

// A headless machine and game over the bench directory, in the graphics mode.
struct BenchGame {
  BenchDirectory dir;
  vemko::run::GameRun run{12 * 3600.0, {}};
  vemko::Game& game = run.start(std::make_unique<EnterHost>(run.machine()), {dir.path(), {}, ""});
  vemko::platform::Platform& platform = run.platform();
  BenchGame() {
    vemko::CreateSharedArrays(game);
    platform.display().set_graphics_mode();
  }
};

// What the title sequence and every menu screen does: a picture, then a menu over it.
void BM_ShowImageAndSevenItemMenu(benchmark::State& state) {
  BenchGame b;
  for (auto _ : state) {
    vemko::ShowImage(b.game, "bench");
    vemko::RunMenu(b.game, "001");
    benchmark::DoNotOptimize(b.game.menuChoice);
  }
  if (b.game.menuChoice != 1) state.SkipWithError("the menu did not answer Enter");
}
BENCHMARK(BM_ShowImageAndSevenItemMenu)->Unit(benchmark::kMicrosecond);

// The two halves by themselves.
void BM_ShowImage(benchmark::State& state) {
  BenchGame b;
  for (auto _ : state) vemko::ShowImage(b.game, "bench");
}
BENCHMARK(BM_ShowImage)->Unit(benchmark::kMicrosecond);

void BM_SevenItemMenu(benchmark::State& state) {
  BenchGame b;
  for (auto _ : state) vemko::RunMenu(b.game, "001");
}
BENCHMARK(BM_SevenItemMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
