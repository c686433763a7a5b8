#pragma once
// The virtual PC: memory, the port bus, the clock and the devices behind them.
// Every test builds its own; nothing here is global.

#include <memory>

#include "hardware/bios_keyboard.h"
#include "hardware/clock.h"
#include "hardware/memory.h"
#include "hardware/port_bus.h"
#include "hardware/vga.h"

namespace vemko::hw {

class Machine {
 public:
  explicit Machine(std::unique_ptr<Clock> clock);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Memory& memory() { return memory_; }
  const Memory& memory() const { return memory_; }
  PortBus& ports() { return ports_; }
  Clock& clock() { return *clock_; }
  const Clock& clock() const { return *clock_; }
  Vga& vga() { return vga_; }
  const Vga& vga() const { return vga_; }
  BiosKeyboard& keyboard() { return keyboard_; }

 private:
  // Declared in the order they must be built: the devices map themselves on the bus.
  Memory memory_;
  PortBus ports_;
  std::unique_ptr<Clock> clock_;
  Vga vga_;
  BiosKeyboard keyboard_;
};

}  // namespace vemko::hw
