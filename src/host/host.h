#pragma once
// What the platform needs from whatever puts the machine on a real computer: a window with
// sound, or a headless run. A host knows the machine, never the game.
//
// Header only: the platform is built against this interface alone, without SDL or libpng.

#include <optional>
#include <string>

namespace vemko::host {

// How long a check point may sleep.
struct WaitRequest {
  // Clock time (seconds since switch-on) of the next timer deadline, if one is armed.
  std::optional<double> deadline_s;
  // The caller is animating (the shake): come back by the next display frame at the latest.
  bool frame_paced = false;
};

// The run is over: the window was closed (status 0), the key script ran out (2).
struct Stop {
  int status = 0;
  std::string reason;  // for standard error; empty when there is nothing to say
};

class Host {
 public:
  virtual ~Host() = default;
  // Moves the keys the player has typed into the BIOS keyboard buffer, as the keyboard interrupt
  // would. Called whenever the program reads the keyboard or the BIOS data area.
  virtual void service_input() = 0;
  // A check point: pumps events, shows the display if it changed, then sleeps until a key is in
  // the BIOS buffer, the deadline comes, a timed device of the machine is due, or (frame_paced)
  // the next display frame is due. The machine is advanced to the moment it returns. A Stop
  // ends the program.
  [[nodiscard]] virtual std::optional<Stop> wait(const WaitRequest& request) = 0;
};

}  // namespace vemko::host
