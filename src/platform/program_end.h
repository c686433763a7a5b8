#pragma once
// How the game ends: thrown by the platform's end of program, caught by the entry point,
// which returns its status. Nothing else is thrown across the game.

namespace vemko::platform {

struct ProgramEnd {
  int status = 0;
};

}  // namespace vemko::platform
