#include "platform/built_routine.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemko::platform {
namespace {

// The program far-calls its routine with CS = DS: the code lies in the data segment, and what
// it stores lands there too.
TEST(BuiltRoutineTest, RunsTheRoutineInItsDataSegment) {
  constexpr std::uint16_t kSegment = 0x3000;
  constexpr std::uint16_t kRoutine = 0x0400;
  hw::Memory memory;
  // MOV AX, 1500h; INT 2Fh; MOV [0020h], BX; RETF
  const std::vector<std::uint8_t> routine = {0xB8, 0x00, 0x15, 0xCD, 0x2F,
                                             0x89, 0x1E, 0x20, 0x00, 0xCB};
  for (std::size_t i = 0; i < routine.size(); ++i)
    memory.write8(hw::linear_address(kSegment, static_cast<std::uint16_t>(kRoutine + i)),
                  routine[i]);
  hw::CpuRegisters registers;
  registers.ds = kSegment;
  int interrupts = 0;
  ASSERT_TRUE(run_built_routine(memory, registers, kRoutine, [&](hw::CpuRegisters& r) {
    ++interrupts;
    EXPECT_EQ(r.ax, 0x1500);
    r.bx = 0x0102;
  }));
  EXPECT_EQ(interrupts, 1);
  EXPECT_EQ(memory.read16(hw::linear_address(kSegment, 0x0020)), 0x0102);
}

}  // namespace
}  // namespace vemko::platform
