// The key-script parser over any text; a script it takes is run by the headless host against a
// menu and its key wait, with the idle timer's shake armed as the game arms it, to its end.

#include <cstdlib>
#include <system_error>
#include <variant>

#include "app/program_entry.h"
#include "fuzz_game.h"
#include "host/headless/key_script.h"
#include "screen/menu_engine.h"

namespace {
constexpr double kIdlePeriod_s = 30.0;
constexpr const char* kMenu = "3,5,5,12,14,7,15\r\n\"One\"\r\n\"Two\"\r\n\"Three\"\r\n";
// What one input may cost when run: every second of a wait is drawn frame by frame while the
// idle shake lasts, every shot is a PNG written. Longer scripts are parsed, not run.
constexpr double kMostWait_s = 100;
constexpr int kMostShots = 8;

bool CheapToRun(const vemko::host::KeyScript& script) {
  double wait_s = 0;
  int shots = 0;
  for (const auto& step : script.steps) {
    if (const auto* wait = std::get_if<vemko::host::WaitStep>(&step)) wait_s += wait->seconds;
    if (std::holds_alternative<vemko::host::ShotStep>(step)) ++shots;
  }
  return wait_s <= kMostWait_s && shots <= kMostShots;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  static const bool menu_written = [] {
    fuzz::write_game_file("data/menus/menu.keys", kMenu);
    return true;
  }();
  (void)menu_written;
  host::ParsedKeyScript parsed =
      host::parse_key_script_text(fuzz::as_text(data, size), "fuzz.keys");
  if (!parsed.error.empty()) {
    // A refused script is one clear line, and carries no steps.
    fuzz::require_one_clear_line(parsed.error);
    if (!parsed.script.steps.empty()) std::abort();
    return 0;
  }
  if (parsed.script.steps.empty() || !CheapToRun(parsed.script)) return 0;
  // Shots go to a folder of their own, emptied for every script.
  const auto shots = fuzz::game_root() / "shots";
  std::error_code ec;
  std::filesystem::remove_all(shots, ec);
  std::filesystem::create_directories(shots);

  fuzz::FuzzGame run(std::move(parsed.script));
  Game& g = run.game;
  run.platform.timer().register_handler(kIdlePeriod_s, [&g] { IdleTimerHandler(g); });
  run.platform.display().set_graphics_mode();
  // The menu is run again and again until the script has nothing left and the run ends.
  fuzz::run_game([&] {
    for (;;) RunMenu(g, "keys");
  });
  return 0;
}
