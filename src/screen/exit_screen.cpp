#include "screen/exit_screen.h"

#include <string>

#include "cdaudio/cd_requests.h"
#include "screen/wait_key.h"

namespace vemko {

namespace {
// Fixed when the game is built.
constexpr const char* contactAddress = VEMKO_CONTACT_ADDRESS;
constexpr const char* dedicationText = VEMKO_DEDICATION;
}  // namespace

void ExitScreen(Game& g) {
  auto& p = g.platform;
  p.display().set_text_mode();
  p.display().clear_screen();
  const std::string lines[] = {
      "The Adventures of Vemko Brane Demo",
      "",
      "",
      "",
      "Please direct all questions, comments, and other",
      std::string("things to ") + contactAddress + ".  Thank you for",
      "downloading this program.",
      "",
      "",
      "",
      std::string("Dedicated to ") + dedicationText,
      "",
      "",
      "You will be missed, dude!",
  };
  for (const auto& line : lines) p.display().print_line(line);
  WaitKey(g);
  // The music stops with the program; without the CD-ROM extension this ends the program itself.
  ResetCdDrive(g);
  p.end_program();
}

}  // namespace vemko
