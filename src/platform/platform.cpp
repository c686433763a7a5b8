/*
 * Builds the game's services over one machine and one host, and holds the few operations that
 * belong to no service. A stop reported by the host inside check_point goes to end_program, whose
 * exception unwinds the game.
 */
#include "platform/platform.h"

#include <cmath>

#include "hardware/machine.h"
#include "host/host.h"
#include "platform/program_end.h"

namespace vemko::platform {

// config_ is declared before files_ and blocks_, which take their root from it; the parameter
// itself has been moved from by then.
Platform::Platform(hw::Machine& machine, host::Host& host, PlatformConfig config)
    : machine_(machine),
      host_(host),
      config_(std::move(config)),
      display_(machine),
      files_(config_.root),
      blocks_(machine.memory(), config_.root),
      keyboard_(machine.keyboard(), host),
      timer_(machine.clock()),
      io_(machine, host),
      data_segment_(machine) {}

float Platform::clock() {
  // Rounds down to whole hundredths before narrowing to float: 12.349 s gives 12.34.
  return static_cast<float>(std::floor(machine_.clock().time_of_day_s() * 100.0) / 100.0);
}

void Platform::check_point(bool frame_paced) {
  // After a handler has run the caller polls again at once; a key may have come meanwhile.
  if (timer_.deliver_due()) return;
  if (auto stop = host_.wait({timer_.deadline_s(), frame_paced})) {
    end_program(stop->status, std::move(stop->reason));
  }
}

std::optional<std::string> Platform::environment(std::string_view name) const {
  const auto it = config_.environment.find(std::string(name));
  if (it == config_.environment.end()) return std::nullopt;
  return it->second;
}

void Platform::end_program(int status, std::string reason) {
  throw ProgramEnd{status, std::move(reason)};
}

}  // namespace vemko::platform
