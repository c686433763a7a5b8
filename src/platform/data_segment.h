#pragma once
// The program's data segment, for what the game builds in it byte by byte: the machine code of a
// CD-ROM extension call with its result variable, driver requests and their control blocks.
//
// 1. The segment is fixed, kDataSegment, in conventional memory below the DMA buffers.
// 2. allocate() hands out a zero-filled block of the segment for as long as the caller needs it;
//    release() gives it back. Blocks never overlap; when no room is left the answer is 0, an
//    offset no block ever has.
// 3. far_call() runs a routine lying in the segment (CS = DS = the data segment) through the
//    built-routine runner: only the instructions that runner knows, INT 2Fh going to the
//    multiplex interrupt's handler, the machine's CD-ROM extension unless another is set. Without
//    a handler nothing answers INT 2Fh: the registers come back as they went in.

#include <cstdint>
#include <functional>
#include <map>

namespace vemko::hw {
class Machine;
struct CpuRegisters;
}  // namespace vemko::hw

namespace vemko::platform {

inline constexpr std::uint16_t kDataSegment = 0x0060;

class DataSegment {
 public:
  using Interrupt2f = std::function<void(hw::CpuRegisters&)>;

  explicit DataSegment(hw::Machine& machine);

  // What INT 2Fh reaches (the CD-ROM extension); empty: nothing.
  void set_interrupt_2f(Interrupt2f handler) { interrupt_2f_ = std::move(handler); }

  std::uint16_t segment() const { return kDataSegment; }
  // A zero-filled block of length_bytes: its offset, or 0 when there is no room.
  std::uint16_t allocate(std::uint16_t length_bytes);
  // Gives a block back; an offset that is no block's is ignored.
  void release(std::uint16_t offset);

  std::uint8_t read8(std::uint16_t offset) const;
  void write8(std::uint16_t offset, std::uint8_t value);
  std::int16_t read16(std::uint16_t offset) const;

  // Far-calls the routine at offset. False when the routine was refused.
  bool far_call(std::uint16_t offset);

 private:
  hw::Machine& machine_;
  Interrupt2f interrupt_2f_;
  std::map<std::uint16_t, std::uint16_t> blocks_;  // offset to length
};

}  // namespace vemko::platform
