/*
 * Runs a short routine straight from emulated memory, fetching and carrying out one instruction at
 * a time until a far return. Code fetches the bytes, run_far_call() decodes them and changes the
 * registers and memory, and INT 2Fh goes out to the handler the caller gave. Nothing is rolled
 * back when a run is refused: earlier stores and register changes stay.
 */
#include "hardware/cpu.h"

namespace vemko::hw {

namespace {

constexpr std::uint8_t kMovAx = 0xB8;
constexpr std::uint8_t kMovBx = 0xBB;
constexpr std::uint8_t kMovCx = 0xB9;
constexpr std::uint8_t kInt = 0xCD;
constexpr std::uint8_t kMultiplexInterrupt = 0x2F;
constexpr std::uint8_t kMovToMemory = 0x89;
constexpr std::uint8_t kModRmCxToDirect = 0x0E;
constexpr std::uint8_t kModRmBxToDirect = 0x1E;
constexpr std::uint8_t kMovToSegment = 0x8E;
constexpr std::uint8_t kModRmBxToEs = 0xC3;
constexpr std::uint8_t kRetf = 0xCB;

// The code being run: bytes at CS:ip, the instruction pointer moving on as they are
// read.
class Code {
 public:
  Code(const Memory& memory, std::uint16_t segment, std::uint16_t ip)
      : memory_(memory), segment_(segment), ip_(ip) {}
  // The 16-bit offset wraps from 0xFFFF to 0 without touching the segment.
  std::uint8_t byte() {
    const std::uint8_t value = memory_.read8(linear_address(segment_, ip_));
    ip_ = static_cast<std::uint16_t>(ip_ + 1);
    return value;
  }
  std::uint16_t word() {
    // The low byte is fetched in a statement of its own, since the order of two byte() calls
    // within one expression is not fixed. Bytes 34 12 give 0x1234.
    const std::uint8_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }

 private:
  const Memory& memory_;
  std::uint16_t segment_;
  std::uint16_t ip_;
};

}  // namespace

bool run_far_call(Memory& memory, CpuRegisters& registers, std::uint16_t code_segment,
                  std::uint16_t offset, const MultiplexInterrupt& interrupt_2f) {
  Code code(memory, code_segment, offset);
  // The limit ends code that never returns; a RETF as the 64th instruction still counts as a
  // return.
  for (int executed = 0; executed < kCpuMaxInstructions; ++executed) {
    switch (code.byte()) {
      case kMovAx:
        registers.ax = code.word();
        break;
      case kMovBx:
        registers.bx = code.word();
        break;
      case kMovCx:
        registers.cx = code.word();
        break;
      case kInt:
        if (code.byte() != kMultiplexInterrupt) return false;
        // Calling an empty std::function would throw, so a missing handler is passed over.
        if (interrupt_2f) interrupt_2f(registers);
        break;
      case kMovToMemory: {
        const std::uint8_t mod_rm = code.byte();
        // Checked before the address is read, so a refused form stores nothing.
        if (mod_rm != kModRmCxToDirect && mod_rm != kModRmBxToDirect) return false;
        const std::uint16_t address = code.word();
        const std::uint16_t value = mod_rm == kModRmCxToDirect ? registers.cx : registers.bx;
        // Byte by byte, so that a word at offset 0xFFFF wraps within the segment.
        memory.write8(linear_address(registers.ds, address),
                      static_cast<std::uint8_t>(value & 0xFF));
        memory.write8(linear_address(registers.ds, static_cast<std::uint16_t>(address + 1)),
                      static_cast<std::uint8_t>(value >> 8));
        break;
      }
      case kMovToSegment:
        if (code.byte() != kModRmBxToEs) return false;
        registers.es = registers.bx;
        break;
      case kRetf:
        // No stack is modelled, so a far return simply ends the run.
        return true;
      default:
        return false;
    }
  }
  return false;
}

}  // namespace vemko::hw
