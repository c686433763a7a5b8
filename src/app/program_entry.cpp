#include "app/program_entry.h"

#include "app/init_game.h"
#include "platform/dos_upper.h"
#include "screen/exit_screen.h"
#include "screen/shake_screen.h"

namespace vemko {

namespace {
constexpr double kIdlePeriod_s = 30.0;
}  // namespace

std::string FormCommandTail(std::string_view command_line) {
  std::size_t start = 0;
  while (start < command_line.size() && command_line[start] == ' ') ++start;
  std::string tail;
  for (std::size_t i = start; i < command_line.size(); ++i) {
    const char c = command_line[i];
    if (c == '\r' || c == '\0') break;
    tail += platform::dos_upper(c);
  }
  return tail;
}

void IdleTimerHandler(Game& g) {
  std::int16_t seconds = 4;
  ShakeScreen(g, seconds);
}

void ProgramEntry(Game& g) {
  auto& p = g.platform;
  CreateSharedArrays(g);
  p.random().seed(p.clock());
  // The error policy: every platform operation reports a refusal instead of stopping, leaving its
  // target as it was, and the game's routines go on with their next step without looking.
  p.timer().register_handler(kIdlePeriod_s, [&g] { IdleTimerHandler(g); });
  p.display().set_graphics_mode();
  p.display().clear_screen();
  InitGame(g);
  g.commandTail = FormCommandTail(p.command_line());
  ExitScreen(g);
}

}  // namespace vemko
