#pragma once
// Running a routine that the program has built, byte by byte, in its data segment.
//
// The program far-calls the string's first byte with CS set to its data segment. Instead of the
// host running machine code, the instructions are read and carried out here, and only these:
//   B8 lo hi    MOV AX, imm16
//   BB lo hi    MOV BX, imm16
//   B9 lo hi    MOV CX, imm16
//   CD 2F       INT 2Fh: handed to the multiplex interrupt's handler
//   89 0E lo hi MOV [imm16], CX   (data segment)
//   89 1E lo hi MOV [imm16], BX   (data segment)
//   8E C3       MOV ES, BX
//   CB          RETF: back to the caller, the run is done
// Any other byte refuses the run: it stops there and nothing after it is carried out (what
// came before it has happened). So does a routine that has not returned after
// kMaxBuiltRoutineInstructions instructions. Offsets wrap round within the segment, as on the
// 8086.

#include <cstdint>
#include <functional>

#include "hardware/cpu_registers.h"
#include "hardware/memory.h"

namespace vemko::platform {

inline constexpr int kMaxBuiltRoutineInstructions = 64;

using Interrupt2f = std::function<void(hw::CpuRegisters&)>;

// Runs the routine at registers.ds:offset. True when it ended with its far return; false when
// it was refused.
bool run_built_routine(hw::Memory& memory, hw::CpuRegisters& registers, std::uint16_t offset,
                       const Interrupt2f& interrupt_2f);

}  // namespace vemko::platform
