#pragma once
// The program entry: start-up in its order, the debug switch, the menus, the closing screen.

#include <string>
#include <string_view>

#include "game/game.h"

namespace vemko {

// Runs the game from start-up to its end; leaves only by the end of the program.
[[noreturn]] void ProgramEntry(Game& g);

// The command tail as the game compares it: leading blanks (character 32 only) removed, cut at
// the first carriage return or NUL, letters a..z made capitals; all else kept, trailing blanks too.
std::string FormCommandTail(std::string_view command_line);

// The idle timer's handler: a four-second shake.
void IdleTimerHandler(Game& g);

}  // namespace vemko
