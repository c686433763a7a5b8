#pragma once
// A device that runs on its own as time passes: the sound card's DSP taking its transfer from the
// DMA channel, a CD drive playing its sectors, the audio mixer filling its output.
//
// The machine moves every timed device to the same moment before the program sees it, and asks
// them when they next need to run, so that a wait can sleep until then and no longer. Time is
// seconds since the machine was switched on, the machine clock's now_s().

#include <optional>

namespace vemko::hw {

class TimedDevice {
 public:
  virtual ~TimedDevice() = default;
  // Runs the device up to t_s. Called with times that never go back; an equal time does nothing.
  virtual void advance_to(double t_s) = 0;
  // The next moment at which the device has work to do by itself (for example: the audio output
  // wants more samples); nothing when it is idle.
  virtual std::optional<double> next_event_s() const = 0;
};

}  // namespace vemko::hw
