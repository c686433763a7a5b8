// A whole headless playthrough of the demo content, in the program's own process: the machine,
// the key script's host and the game built afresh, then the soak script of 1 000, 10 000 or
// 100 000 keys played from the logo to the closing screen. The fit at the end says how the time
// grows with the number of keys; it must be linear (per_key_s about the same for every length).
// Needs the demo content built beside the benchmark (build/game, build/disc).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "hardware/disc_image.h"
#include "host/headless/headless_host.h"
#include "host/headless/key_script.h"
#include "host/options/game_environment.h"
#include "host/outputs/shot_folder.h"
#include "media/cue_sheet.h"
#include "run/game_run.h"
#include "soak_keys/soak_script.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace vemko;

constexpr std::uint64_t kSeed = 1;

// The build folder: the one this benchmark was built in.
fs::path build_dir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The parsed soak script of `keys` keys, made once per length.
const host::KeyScript& soak_keys(std::int64_t keys) {
  static std::map<std::int64_t, host::KeyScript> scripts;
  auto found = scripts.find(keys);
  if (found == scripts.end()) {
    auto parsed = host::parse_key_script_text(tools::soak_script(keys, kSeed), "soak.keys");
    found = scripts.emplace(keys, std::move(parsed.script)).first;
  }
  return found->second;
}

// One run of the program from its entry to its end; the status it ended with.
int play(const host::KeyScript& script, const fs::path& shots) {
  run::GameRun game_run(12 * 3600.0, hw::MachineConfig{});
  // The demo disc is built with the content; a run without it would only play no music.
  game_run.insert_disc(media::open_disc_image(build_dir() / "disc/vemko.cue"));
  game_run.start(std::make_unique<host::HeadlessHost>(game_run.machine(), script,
                                                      std::make_unique<host::ShotFolder>(shots)),
                 {build_dir() / "game", host::game_environment({}, true), ""});
  const auto end = game_run.play();
  return end ? end->status : 0;
}

void BM_Playthrough(benchmark::State& state) {
  if (!fs::is_regular_file(build_dir() / "game/Sprite.DAT")) {
    state.SkipWithError("the demo content is not built");
    return;
  }
  const host::KeyScript& script = soak_keys(state.range(0));
  const vemko::testing::TempDir shots_dir;
  const fs::path& shots = shots_dir.path();
  for (auto _ : state) {
    if (play(script, shots) != 0) {
      state.SkipWithError("the playthrough did not end by itself");
      break;
    }
  }
  state.SetComplexityN(state.range(0));
  state.counters["per_key_s"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Playthrough)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
