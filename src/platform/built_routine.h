#pragma once
// Running a routine that the program has built, byte by byte, in its data segment.
//
// The program far-calls the string's first byte with CS set to its data segment, so the
// routine's code and its data share the segment. The machine's CPU carries it out: only the few
// instructions it knows (hardware/cpu.h), INT 2Fh going to the handler given here.

#include <cstdint>
#include <functional>

#include "hardware/cpu.h"
#include "hardware/cpu_registers.h"
#include "hardware/memory.h"

namespace vemko::platform {

using Interrupt2f = hw::MultiplexInterrupt;

// Runs the routine at registers.ds:offset. True when it ended with its far return; false when
// it was refused.
bool run_built_routine(hw::Memory& memory, hw::CpuRegisters& registers, std::uint16_t offset,
                       const Interrupt2f& interrupt_2f);

}  // namespace vemko::platform
