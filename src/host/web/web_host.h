#pragma once
// The browser's host: the display in the page's canvas, the page's keys, gamepads and touch pad
// into the BIOS keyboard buffer, the audio mixer's sound through the page's sound player
// (host/web/page_sound.h), the time of day from the browser.
//
// The game runs on the page's one thread. A check point that sleeps hands the browser its event
// loop back (Asyncify puts the game's stack away and brings it back), so a game waiting for a key
// costs the page nothing, and keys, resizing and sound go on meanwhile. Keys pressed while the
// game is busy reach the BIOS buffer at the next look, as the window's do.
//
// With a key script (the page address's keys=...), the run is the headless host's: a virtual
// clock and the script's keys, waits and shots, the same pictures for the same script. The page
// shows the display as it goes and gets its turn about every 30 ms; the shots are kept by name on
// the page (host/web/web_page.h), and with sound=keep in the address so is its sound, all of it
// as the mixer rendered it, as --audio-out writes it headless.

#include <memory>
#include <optional>

#include "hardware/machine.h"
#include "host/headless/headless_host.h"
#include "host/headless/key_script.h"
#include "host/host.h"
#include "host/picture/frame_render.h"
#include "host/web/page_sound.h"
#include "host/web/web_gamepad.h"

namespace vemko::host::web {

class WebHost : public Host {
 public:
  // A live run on a machine whose clock is the system's; with a script, a scripted run on a
  // machine with a virtual clock, whose sound the page keeps when its address says sound=keep.
  WebHost(hw::Machine& machine, std::optional<KeyScript> script);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Moves the keys pressed on the page into the BIOS buffer (live runs).
  void service_input() override;
  // Live: presents the display if it changed, then sleeps in the browser until a key, the
  // deadline, a device's next event, the next display frame (frame_paced) or a change of the
  // page's size. Scripted: the headless host's wait, with the page's turn in between.
  std::optional<Stop> wait(const WaitRequest& request) override;

  // Draws the display as it is now, changed or not: the last picture of a run.
  void present_now();

 private:
  // The keys pressed on the page and the pads' changes and repeats, into the BIOS buffer.
  void take_keys();
  void present_if_changed();

  hw::Machine& machine_;
  WebGamepads pads_;
  std::unique_ptr<HeadlessHost> script_;
  std::unique_ptr<PageSound> sound_;  // live runs
  std::optional<IndexedFrame> shown_;
  double last_turn_ms_ = 0.0;  // when the browser last had a turn (now_ms)
};

}  // namespace vemko::host::web
