#pragma once
// The CPU, as far as the program needs one: an interpreter of the few 8086 instructions that
// the routines it builds in memory use, and only these:
//   B8 lo hi    MOV AX, imm16
//   BB lo hi    MOV BX, imm16
//   B9 lo hi    MOV CX, imm16
//   CD 2F       INT 2Fh: handed to the multiplex interrupt's handler
//   89 0E lo hi MOV [imm16], CX   (data segment, DS)
//   89 1E lo hi MOV [imm16], BX   (data segment, DS)
//   8E C3       MOV ES, BX
//   CB          RETF: back to the caller, the run is done
// Any other byte refuses the run: it stops there and nothing after it is carried out (what
// came before it has happened). So does code that has not returned after kCpuMaxInstructions
// instructions. Offsets wrap round within their segment, as on the 8086.

#include <cstdint>
#include <functional>

#include "hardware/cpu_registers.h"
#include "hardware/memory.h"

namespace vemko::hw {

inline constexpr int kCpuMaxInstructions = 64;

// What INT 2Fh reaches, with the registers as the code left them; it may change them.
using MultiplexInterrupt = std::function<void(CpuRegisters&)>;

// Far-calls the code at code_segment:offset and runs it to its far return. True when it
// returned; false when it was refused. Without a handler INT 2Fh changes nothing.
bool run_far_call(Memory& memory, CpuRegisters& registers, std::uint16_t code_segment,
                  std::uint16_t offset, const MultiplexInterrupt& interrupt_2f);

}  // namespace vemko::hw
