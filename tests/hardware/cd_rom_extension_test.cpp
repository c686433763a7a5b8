/*
 * Exercises the CD-ROM extension the way a program reaches it, through the registers of INT 2Fh,
 * with request headers laid out in emulated memory. A test first calls extension() to build the
 * object and attach the observer, writes a request if it needs one, then raises the interrupt.
 * Results come back three ways: in the returned registers, in the header's status word, and in the
 * calls list the observer fills. The list shows what the extension saw even when it gave no
 * answer.
 */
#include "hardware/cd_rom_extension.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemko::hw {
namespace {

constexpr std::uint16_t kSegment = 0x2000;
constexpr std::uint16_t kHeader = 0x0010;
constexpr std::uint16_t kBlock = 0x0040;

class CdRomExtensionTest : public ::testing::Test {
 protected:
  static std::uint32_t header_byte(int index) {
    return linear_address(kSegment, static_cast<std::uint16_t>(kHeader + index));
  }
  // Has to run before call(), which dereferences extension_. The emplace replaces an extension
  // built earlier, and the observer must then be set again on the new one.
  CdRomExtension& extension(bool installed) {
    extension_.emplace(memory, drive, installed);
    extension_->set_observer([this](const MscdexCall& call) { calls.push_back(call); });
    return *extension_;
  }

  CpuRegisters call(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t es = 0) {
    CpuRegisters registers;
    registers.ax = ax;
    registers.bx = bx;
    registers.cx = cx;
    registers.dx = 0x4444;
    registers.ds = 0x5555;
    registers.es = es;
    extension_->interrupt_2f(registers);
    return registers;
  }

  // The reset request, as the game builds it: 26 bytes, command 12, a 1-byte block {2}.
  void write_reset_request() {
    // Clearing the header also zeroes the status word at offset 3. Tests that expect a request not
    // to be carried out rely on finding that 0 still there.
    for (int i = 0; i < 26; ++i) memory.write8(header_byte(i), 0);
    memory.write8(linear_address(kSegment, kHeader + 0), 26);
    memory.write8(linear_address(kSegment, kHeader + 2), kCommandIoctlOutput);
    // The block's far address, offset first and segment second. The header takes offsets 0x10 to
    // 0x29, so the block at 0x40 does not overlap it.
    memory.write16(linear_address(kSegment, kHeader + 14), kBlock);
    memory.write16(linear_address(kSegment, kHeader + 16), kSegment);
    memory.write16(linear_address(kSegment, kHeader + 18), 1);
    memory.write8(linear_address(kSegment, kBlock), kControlReset);
  }
  std::uint16_t header_status() const {
    return memory.read16(linear_address(kSegment, kHeader + 3));
  }

  Memory memory;
  // Declared before extension_, so that memory and drive outlive the extension built on them.
  CdDrive drive{memory};
  std::optional<CdRomExtension> extension_;
  std::vector<MscdexCall> calls;
};

TEST_F(CdRomExtensionTest, DriveLettersGiveOneDriveD) {
  extension(true);
  const CpuRegisters r = call(kFunctionDriveLetters, 0, 0);
  EXPECT_EQ(r.bx, 1);
  // Drives count from A = 0, so 3 is D; BX holds the number of drives.
  EXPECT_EQ(r.cx, 3);
}

TEST_F(CdRomExtensionTest, TheDriveCheckSignsAndSaysWhetherTheDriveIsTheCdDrive) {
  extension(true);
  const CpuRegisters d = call(kFunctionDriveCheck, 0, 3);
  EXPECT_EQ(d.bx, 0xADAD);
  EXPECT_NE(d.ax, 0);
  // Drive 4 is E. The signature in BX comes back for either drive, so a caller must look at AX to
  // tell them apart.
  const CpuRegisters e = call(kFunctionDriveCheck, 0, 4);
  EXPECT_EQ(e.bx, 0xADAD);
  EXPECT_EQ(e.ax, 0);
}

TEST_F(CdRomExtensionTest, WithoutTheExtensionNothingAnswersAndTheCallsAreStillSeen) {
  extension(false);
  write_reset_request();
  for (const std::uint16_t ax :
       {kFunctionDriveLetters, kFunctionDriveCheck, kFunctionVersion, kFunctionSendRequest}) {
    CpuRegisters before;
    before.ax = ax;
    before.bx = kHeader;
    before.cx = 3;
    before.dx = 0x4444;
    before.ds = 0x5555;
    before.es = kSegment;
    CpuRegisters after = before;
    extension_->interrupt_2f(after);
    // Compares the whole register set, so a change to any register fails, not just one to those
    // that carry answers.
    EXPECT_EQ(after, before) << std::hex << ax;
  }
  EXPECT_EQ(header_status(), 0);
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(CdRomExtensionTest, OtherMultiplexFunctionsPassByUnseen) {
  extension(true);
  const CpuRegisters r = call(0x1600, 7, 8);
  EXPECT_EQ(r.ax, 0x1600);
  EXPECT_EQ(r.bx, 7);
  EXPECT_EQ(r.cx, 8);
  EXPECT_TRUE(calls.empty());
}

TEST_F(CdRomExtensionTest, ARequestGoesToTheDriveAndIsRecordedAsSentAndAnswered) {
  extension(true);
  write_reset_request();
  const CpuRegisters r = call(kFunctionSendRequest, kHeader, 3, kSegment);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(header_status(), kStatusDone);
  ASSERT_EQ(calls.size(), 1u);
  const MscdexCall& c = calls[0];
  EXPECT_EQ(c.function, kFunctionSendRequest);
  EXPECT_EQ(c.cx_in, 3);
  std::vector<std::uint8_t> sent(26, 0);
  sent[0] = 26;
  sent[2] = 12;
  // Words lie low byte first: offset 0x0040 becomes 0x40, 0x00 and segment 0x2000 becomes 0x00,
  // 0x20.
  sent[14] = kBlock & 0xFF;
  sent[15] = kBlock >> 8;
  sent[16] = kSegment & 0xFF;
  sent[17] = kSegment >> 8;
  sent[18] = 1;
  EXPECT_EQ(c.header, sent);  // the status as it was before the driver wrote it
  EXPECT_EQ(c.block, std::vector<std::uint8_t>{2});
}

TEST_F(CdRomExtensionTest, ARequestForAnotherDriveIsRefusedWithTheCarryAndNotCarriedOut) {
  extension(true);
  write_reset_request();
  // CX 2 means drive C, while the CD drive is 3.
  const CpuRegisters r = call(kFunctionSendRequest, kHeader, 2, kSegment);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax, kErrorInvalidDrive);
  EXPECT_EQ(header_status(), 0);
}

TEST_F(CdRomExtensionTest, APlayRequestIsRecordedWithoutABlock) {
  extension(true);
  for (int i = 0; i < 22; ++i) memory.write8(header_byte(i), 0);
  memory.write8(linear_address(kSegment, kHeader), 12);
  memory.write8(linear_address(kSegment, kHeader + 2), kCommandPlayAudio);
  call(kFunctionSendRequest, kHeader, 3, kSegment);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].header.size(), 22u);
  EXPECT_TRUE(calls[0].block.empty());
  // No disc: not ready.
  EXPECT_EQ(header_status(), kStatusError | kStatusDone | kErrorNotReady);
}

}  // namespace
}  // namespace vemko::hw
