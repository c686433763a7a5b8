/*
 * Builds a run in layers, each made from the one before, so the calls go constructor, insert_disc
 * if wanted, start, play; play turns the program's end, an exception, into a return value.
 */
#include "run/game_run.h"

#include <utility>

#include "app/program_entry.h"

namespace vemko::run {

std::optional<platform::ProgramEnd> until_end(const std::function<void()>& routine) {
  try {
    // Only ProgramEnd is caught here; any other exception passes on to the caller.
    routine();
  } catch (const platform::ProgramEnd& end) {
    return end;
  }
  return std::nullopt;
}

GameRun::GameRun(std::optional<double> virtual_clock_start_s, hw::MachineConfig config) {
  if (virtual_clock_start_s) {
    clock_ = std::make_unique<hw::VirtualClock>(*virtual_clock_start_s);
  } else {
    clock_ = std::make_unique<hw::SystemClock>();
  }
  machine_ = std::make_unique<hw::Machine>(*clock_, config);
}

std::optional<std::string> GameRun::insert_disc(media::DiscOpening opened) {
  std::optional<std::string> error;
  // Asked before the next line moves the disc out, after which opened.disc no longer tells.
  if (!opened.disc) error = std::move(opened.error);
  machine_->cd_drive().insert(std::move(opened.disc));
  return error;
}

Game& GameRun::start(std::unique_ptr<host::Host> host, platform::PlatformConfig config) {
  // Stored first, because the platform is built from *host_ and the game from *platform_.
  host_ = std::move(host);
  platform_ = std::make_unique<platform::Platform>(*machine_, *host_, std::move(config));
  game_ = std::make_unique<Game>(*platform_);
  return *game_;
}

std::optional<platform::ProgramEnd> GameRun::play() {
  return until_end([this] { ProgramEntry(*game_); });
}

}  // namespace vemko::run
