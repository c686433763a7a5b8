#pragma once
// One run of the game, made the same way by the desktop's entry, the page's, the benchmarks and
// the fuzz targets:
//  1. a clock: virtual from a time of day for a scripted run (it moves only while the program
//     waits), else the time of day itself;
//  2. the machine over it, with the cards the entry plugs in;
//  3. the disc in its drive, when there is one: a disc that cannot be read leaves the drive empty,
//     and the game goes on without music;
//  4. the host the entry makes over that machine (a window, a headless run, the page), with the
//     entry's own outputs hooked on the machine in between;
//  5. the platform and the game over them, played from the program's entry to its end.
// The run owns all of them and lets them go in the reverse order: the game before its platform,
// the platform before its host, the host before the machine, the machine before its clock.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/game.h"
#include "hardware/clock.h"
#include "hardware/machine.h"
#include "host/host.h"
#include "media/file_disc_image.h"
#include "platform/platform.h"
#include "platform/program_end.h"

namespace vemko::run {

// Runs `routine` until it returns or the program ends: the program's end, when it came (the
// closing screen, a missing CD-ROM extension, a host that says the run is over); nothing when the
// routine returned by itself.
std::optional<platform::ProgramEnd> until_end(const std::function<void()>& routine);

class GameRun {
 public:
  // Steps 1 and 2: a virtual clock from `virtual_clock_start_s` (a time of day in seconds) when
  // one is given, else the system's; the machine over it.
  GameRun(std::optional<double> virtual_clock_start_s, hw::MachineConfig config);
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  hw::Clock& clock() { return *clock_; }
  hw::Machine& machine() { return *machine_; }

  // Step 3: puts the opened disc in the drive. When it could not be opened the drive stays empty
  // and what went wrong comes back, one line for the entry to say.
  std::optional<std::string> insert_disc(media::DiscOpening opened);

  // Steps 4 and 5: takes the host the entry made over machine(), and makes the platform and the
  // game over it. Once a run.
  Game& start(std::unique_ptr<host::Host> host, platform::PlatformConfig config);
  // Only after start().
  platform::Platform& platform() { return *platform_; }
  Game& game() { return *game_; }

  // Plays the game from the program's entry (after start()) until the program ends; nothing when
  // the entry returned by itself. The entry says the end's reason and returns its status.
  std::optional<platform::ProgramEnd> play();

 private:
  // In the order they are made; they go in the reverse one.
  std::unique_ptr<hw::Clock> clock_;
  std::unique_ptr<hw::Machine> machine_;
  std::unique_ptr<host::Host> host_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<Game> game_;
};

}  // namespace vemko::run
