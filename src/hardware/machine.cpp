#include "hardware/machine.h"

#include <algorithm>

namespace vemko::hw {

Machine::Machine(Clock& clock, MachineConfig config)
    : clock_(clock), vga_(memory_, ports_), keyboard_(memory_), dma_(memory_, ports_) {
  if (config.sound_card) {
    sound_card_ = std::make_unique<SoundBlaster>(ports_, dma_);
    // The card's own voice level acts inside it; its master level acts on all it plays.
    SoundBlaster& card = *sound_card_;
    audio_.add_source(card, [&card] { return card.master_gain(); });
  }
  add_timed_device(audio_);
}

Machine::~Machine() {
  if (sound_card_) audio_.remove_source(*sound_card_);
}

void Machine::add_timed_device(TimedDevice& device) { timed_devices_.push_back(&device); }

void Machine::remove_timed_device(TimedDevice& device) { std::erase(timed_devices_, &device); }

void Machine::advance_to(double t_s) {
  clock_.advance_to(t_s);
  const double now = clock_.now_s();
  for (TimedDevice* device : timed_devices_) device->advance_to(now);
}

std::optional<double> Machine::next_event_s() const {
  std::optional<double> earliest;
  for (const TimedDevice* device : timed_devices_) {
    const auto due = device->next_event_s();
    if (due && (!earliest || *due < *earliest)) earliest = due;
  }
  return earliest;
}

}  // namespace vemko::hw
