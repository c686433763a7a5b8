#pragma once
// The virtual PC: memory, the port bus and the devices behind them, on the clock it is handed.
// Every test builds its own; nothing here is global.
//
// Time passes through the machine: advance_to(t) moves the clock (when it is virtual) and runs
// every timed device up to t, so a headless wait and a window wait move the devices the same way;
// next_event_s() tells a wait when some device next wants to run by itself. The timed devices are
// the sound card's DSP (its transfer takes the channel's bytes at its rate), the CD drive (its
// play moves on at 75 sectors a second) and the audio mixer, run in that order: the mixer last,
// so that it hears what the others played up to t.

#include <memory>
#include <optional>
#include <vector>

#include "hardware/audio_mixer.h"
#include "hardware/bios_keyboard.h"
#include "hardware/cd_drive.h"
#include "hardware/cd_rom_extension.h"
#include "hardware/clock.h"
#include "hardware/dma8237.h"
#include "hardware/memory.h"
#include "hardware/port_bus.h"
#include "hardware/sound_blaster.h"
#include "hardware/timed_device.h"
#include "hardware/vga.h"

namespace vemko::hw {

// What is plugged in.
struct MachineConfig {
  bool sound_card = true;    // a Sound Blaster Pro at 0x220, DMA channel 1
  bool cd_extension = true;  // the CD-ROM extension answers INT 2Fh for the drive D:
};

class Machine {
 public:
  // The clock must outlive the machine.
  explicit Machine(Clock& clock, MachineConfig config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  PortBus& ports() { return ports_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Vga& vga() { return vga_; }
  const Vga& vga() const { return vga_; }
  BiosKeyboard& keyboard() { return keyboard_; }
  Dma8237& dma() { return dma_; }
  // The sound card; nothing when none is plugged in.
  SoundBlaster* sound_card() { return sound_card_.get(); }
  // The CD-ROM drive (empty until a disc is inserted) and the extension that reaches it.
  CdDrive& cd_drive() { return cd_drive_; }
  CdRomExtension& cd_rom_extension() { return cd_rom_extension_; }
  // Everything the machine sounds, mixed to 44100 Hz stereo for the host to play or write.
  AudioMixer& audio() { return audio_; }

  // Moves time on to t_s and every timed device with it. A clock that runs by itself is not
  // moved, and the devices run up to its present instead.
  void advance_to(double t_s);
  // Runs the timed devices up to the clock's present: before the program reaches a device, so
  // that what it does lands at the moment it does it.
  void catch_up() { advance_to(clock_.now_s()); }
  // The earliest moment at which a timed device wants to run; nothing when all are idle.
  std::optional<double> next_event_s() const;
  // The moment the timed devices were last run to. On a clock that runs by itself the present is
  // later by however long their work took: a device due in between is due, not done.
  double ran_to_s() const { return ran_to_s_; }

 private:
  // Declared in the order they must be built: the devices map themselves on the bus.
  Memory memory_;
  PortBus ports_;
  Clock& clock_;
  Vga vga_;
  BiosKeyboard keyboard_;
  Dma8237 dma_;
  std::unique_ptr<SoundBlaster> sound_card_;
  CdDrive cd_drive_;
  CdRomExtension cd_rom_extension_;
  AudioMixer audio_;
  double ran_to_s_ = clock_.now_s();
  std::vector<TimedDevice*> timed_devices_;  // every one of them a member, in the order they run
};

}  // namespace vemko::hw
