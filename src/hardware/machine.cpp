#include "hardware/machine.h"

namespace vemko::hw {

Machine::Machine(std::unique_ptr<Clock> clock)
    : clock_(std::move(clock)), vga_(memory_, ports_), keyboard_(memory_) {}

}  // namespace vemko::hw
