#pragma once
// How the game ends: thrown by the platform's end of program (the closing screen, a missing CD-ROM
// extension, a check point whose host says the run is over), caught by the entry point, which
// returns its status. Nothing else is thrown across the game.

#include <string>

namespace vemko::platform {

struct ProgramEnd {
  int status = 0;
  std::string reason;  // for standard error when the run did not end by itself; else empty
};

}  // namespace vemko::platform
