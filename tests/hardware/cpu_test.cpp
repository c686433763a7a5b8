/*
 * Runs short machine-code routines through run_far_call and checks what they leave in the
 * registers and in memory. place() writes a routine into the data segment and run() executes it
 * there, with a handler that logs the registers at each INT 2Fh and then answers in BX and CX.
 * Tests compare the log, which holds what the routine passed in, with the words it stored
 * afterwards. Further tests cover separate code and data segments, an absent handler, refused
 * instructions and the instruction limit.
 */
#include "hardware/cpu.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemko::hw {
namespace {

constexpr std::uint16_t kDataSegment = 0x3000;
constexpr std::uint16_t kRoutine = 0x0400;

class CpuTest : public ::testing::Test {
 protected:
  // Stores go through DS, so it must name the segment that word_at() reads.
  CpuTest() { registers.ds = kDataSegment; }

  void place(const std::vector<std::uint8_t>& bytes, std::uint16_t at = kRoutine) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      memory.write8(linear_address(kDataSegment, static_cast<std::uint16_t>(at + i)), bytes[i]);
    }
  }
  bool run(std::uint16_t at = kRoutine) {
    return run_far_call(memory, registers, kDataSegment, at, [this](CpuRegisters& r) {
      // The copy is taken before the answers are written. A test can therefore see CX 0 in the log
      // and yet find 3 stored in memory.
      seen.push_back(r);
      r.bx = 0x0001;
      r.cx = 0x0003;
    });
  }
  std::uint16_t word_at(std::uint16_t offset) const {
    return memory.read16(linear_address(kDataSegment, offset));
  }

  Memory memory;
  CpuRegisters registers;
  std::vector<CpuRegisters> seen;  // the registers at each INT 2Fh
};

TEST_F(CpuTest, TheDriveLettersRoutineStoresCxInTheDataSegment) {
  place({0xB8, 0x00, 0x15, 0xB9, 0x00, 0x00, 0xCD, 0x2F, 0x89, 0x0E, 0xF0, 0xFF, 0xCB});
  ASSERT_TRUE(run());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].ax, 0x1500);
  EXPECT_EQ(seen[0].cx, 0);
  EXPECT_EQ(word_at(0xFFF0), 3);
}

TEST_F(CpuTest, TheDriveCheckRoutineStoresBx) {
  place({0xB8, 0x0B, 0x15, 0xBB, 0x00, 0x00, 0xB9, 0x04, 0x00, 0xCD, 0x2F, 0x89, 0x1E, 0x20, 0x00,
         0xCB});
  ASSERT_TRUE(run());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].ax, 0x150B);
  EXPECT_EQ(seen[0].bx, 0);
  EXPECT_EQ(seen[0].cx, 4);
  // BX went in as 0, so the 1 stored here is the handler's answer, taken after the interrupt
  // returned.
  EXPECT_EQ(word_at(0x0020), 1);
}

TEST_F(CpuTest, TheRequestRoutineHandsOverEsBx) {
  place({0xB8, 0x10, 0x15, 0xB9, 0x03, 0x00, 0xBB, 0x34, 0x12, 0x8E, 0xC3, 0xBB, 0x78, 0x56, 0xCD,
         0x2F, 0xCB});
  ASSERT_TRUE(run());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].ax, 0x1510);
  EXPECT_EQ(seen[0].cx, 3);
  EXPECT_EQ(seen[0].es, 0x1234);
  // ES and BX expect different values, so a mix-up of segment and offset would show.
  EXPECT_EQ(seen[0].bx, 0x5678);
}

TEST_F(CpuTest, AStoreAtTheSegmentsLastByteWrapsWithinIt) {
  place({0xB9, 0xCD, 0xAB, 0x89, 0x0E, 0xFF, 0xFF, 0xCB});
  ASSERT_TRUE(run());
  // The word is 0xABCD: its low byte goes to offset 0xFFFF and its high byte to offset 0 of the
  // same segment.
  EXPECT_EQ(memory.read8(linear_address(kDataSegment, 0xFFFF)), 0xCD);
  EXPECT_EQ(memory.read8(linear_address(kDataSegment, 0x0000)), 0xAB);
}

TEST_F(CpuTest, CodeIsReadFromTheCodeSegmentAndStoresGoToTheDataSegment) {
  constexpr std::uint16_t kCodeSegment = 0x5000;
  const std::vector<std::uint8_t> routine = {0xB9, 0x22, 0x11, 0x89, 0x0E, 0x10, 0x00, 0xCB};
  // place() writes to the data segment, so the routine is copied into the code segment here.
  for (std::size_t i = 0; i < routine.size(); ++i)
    memory.write8(linear_address(kCodeSegment, static_cast<std::uint16_t>(i)), routine[i]);
  ASSERT_TRUE(run_far_call(memory, registers, kCodeSegment, 0, {}));
  EXPECT_EQ(word_at(0x0010), 0x1122);
  // The same offset in the code segment lies past the 8-byte routine and stays 0, which shows that
  // the store went through DS.
  EXPECT_EQ(memory.read16(linear_address(kCodeSegment, 0x0010)), 0);
}

TEST_F(CpuTest, WithoutAHandlerInt2fChangesNothing) {
  place({0xB8, 0x00, 0x15, 0xCD, 0x2F, 0xCB});
  ASSERT_TRUE(run_far_call(memory, registers, kDataSegment, kRoutine, {}));
  EXPECT_EQ(registers.ax, 0x1500);
  EXPECT_EQ(registers.bx, 0);
  EXPECT_EQ(registers.cx, 0);
}

TEST_F(CpuTest, AnyOtherInstructionRefusesTheRunAndNothingAfterItHappens) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> refused;
  };
  const Case cases[] = {
      {"NOP", {0x90}},
      {"MOV DX, imm16", {0xBA, 0x00, 0x00}},
      {"INT 21h", {0xCD, 0x21}},
      {"MOV [imm16], AX", {0x89, 0x06, 0x00, 0x01}},
      {"MOV ES, AX", {0x8E, 0xC0}},
      {"RETF imm16", {0xCA, 0x02, 0x00}},
      {"RET", {0xC3}},
      {"a zero byte", {0x00}},
  };
  for (const Case& c : cases) {
    // Each case needs fresh memory and registers, or results of the one before could pass for its
    // own. The new registers lose the DS set by the constructor, so it is set again.
    memory = Memory();
    registers = CpuRegisters();
    registers.ds = kDataSegment;
    seen.clear();
    std::vector<std::uint8_t> routine = {0xB8, 0x34, 0x12};  // carried out before it
    routine.insert(routine.end(), c.refused.begin(), c.refused.end());
    // Had the run gone on, this tail would have changed CX, reached the handler and stored at
    // 0x0200. AX keeps 0x1234, so work done before the refusal is not undone.
    const std::vector<std::uint8_t> after = {0xB9, 0x99, 0x99, 0xCD, 0x2F,
                                             0x89, 0x0E, 0x00, 0x02, 0xCB};
    routine.insert(routine.end(), after.begin(), after.end());
    place(routine);
    EXPECT_FALSE(run()) << c.what;
    EXPECT_EQ(registers.ax, 0x1234) << c.what;
    EXPECT_EQ(registers.cx, 0) << c.what;
    EXPECT_TRUE(seen.empty()) << c.what;
    EXPECT_EQ(word_at(0x0200), 0) << c.what;
  }
}

TEST_F(CpuTest, ARoutineWithoutAReturnIsStopped) {
  std::vector<std::uint8_t> loads;
  // The loads alone number three times the limit, so the run is cut off long before the closing
  // byte.
  for (int i = 0; i < 3 * kCpuMaxInstructions; ++i) loads.insert(loads.end(), {0xB8, 1, 0});
  loads.push_back(0xCB);
  place(loads);
  EXPECT_FALSE(run());
}

}  // namespace
}  // namespace vemko::hw
