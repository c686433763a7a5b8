// The cost of putting a full-screen picture up and drawing a menu over it, on a headless machine.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "game/game.h"
#include "hardware/clock.h"
#include "hardware/machine.h"
#include "host/host.h"
#include "platform/platform.h"
#include "screen/menu_engine.h"
#include "screen/pictures.h"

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
class BenchDirectory {
 public:
  BenchDirectory() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("vemko-bench-" + std::to_string(rd()));
    std::string picture = {'\xFD',
                           '\x00',
                           '\xA0',
                           '\x00',
                           '\x00',
                           static_cast<char>(64000 & 0xFF),
                           static_cast<char>(64000 >> 8)};
    for (int i = 0; i < 64000; ++i) picture += static_cast<char>(i * 31 + i / 320);
    write("data/images/bench.IMG", picture);
    std::string palette;
    for (int i = 0; i < 768; ++i) palette += static_cast<char>(i % 64);
    write("data/images/bench.PAL", palette);
    write("data/menus/menu.001",
          "7\r\n12\r\n8\r\n16\r\n255\r\n7\r\n14\r\nNew game\r\nLoad game\r\nOptions\r\n"
          "Credits\r\n\"Help, keys\"\r\nSound\r\nQuit\r\n");
  }
  ~BenchDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  void write(const std::string& relative, const std::string& bytes) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::filesystem::path path_;
};

// A headless machine and game over the bench directory, in the graphics mode.
struct BenchGame {
  BenchDirectory dir;
  vemko::hw::VirtualClock clock;
  vemko::hw::Machine machine{clock};
  EnterHost host{machine};
  vemko::platform::Platform platform{machine, host, {dir.path(), {}, ""}};
  vemko::Game game{platform};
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
