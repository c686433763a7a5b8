#pragma once
// A start that fails (a bad settings line, no game found) is said in its one line on standard
// error; started from the desktop's menu there is no terminal to read it in, so it is shown in a
// message box as well. That is when there is a display, standard error is not a terminal and the
// run was not asked to be headless. VEMKO_NO_MESSAGE_BOX in the environment keeps the box away
// (tests that run the program without a terminal on a virtual display set it): the box waits for
// the player.

#include <string>
#include <vector>

namespace vemko::host {

// Whether the arguments ask for a run without a window (--headless, --keys).
bool asks_for_headless(const std::vector<std::string>& arguments);

// Shows `line` (without the program's "vemko: ") in a message box when the start is a desktop's,
// as above, and returns once the player has closed it; otherwise does nothing.
void show_start_failure(const std::string& line, bool headless);

}  // namespace vemko::host
