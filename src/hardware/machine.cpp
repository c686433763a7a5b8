#include "hardware/machine.h"

namespace vemko::hw {

Machine::Machine(Clock& clock, MachineConfig config)
    : clock_(clock),
      vga_(memory_, ports_),
      keyboard_(memory_),
      dma_(memory_, ports_),
      cd_drive_(memory_),
      cd_rom_extension_(memory_, cd_drive_, config.cd_extension) {
  if (config.sound_card) {
    sound_card_ = std::make_unique<SoundBlaster>(ports_, dma_);
    // The card's own voice level acts inside it; its master level acts on all it plays.
    SoundBlaster& card = *sound_card_;
    audio_.add_source(card, [&card] { return card.master_gain(); });
    // The drive's audio cable goes into the card's CD input, under its CD and master levels.
    audio_.add_source(cd_drive_, [&card] {
      const StereoGain cd = card.cd_gain(), master = card.master_gain();
      return StereoGain{cd.left * master.left, cd.right * master.right};
    });
  } else {
    // Without a card the drive's music comes out of its own socket, at its own level.
    audio_.add_source(cd_drive_);
  }
  if (sound_card_) timed_devices_.push_back(sound_card_.get());
  timed_devices_.push_back(&cd_drive_);
  timed_devices_.push_back(&audio_);
}

Machine::~Machine() {
  audio_.remove_source(cd_drive_);
  if (sound_card_) audio_.remove_source(*sound_card_);
}

void Machine::advance_to(double t_s) {
  clock_.advance_to(t_s);
  const double now = clock_.now_s();
  ran_to_s_ = now;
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
