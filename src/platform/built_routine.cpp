/*
 * Runs the routine with ds as its code segment too, so code and data share one segment.
 */
#include "platform/built_routine.h"

namespace vemko::platform {

bool run_built_routine(hw::Memory& memory, hw::CpuRegisters& registers, std::uint16_t offset,
                       const Interrupt2f& interrupt_2f) {
  return hw::run_far_call(memory, registers, registers.ds, offset, interrupt_2f);
}

}  // namespace vemko::platform
