#pragma once
// The few 8086 registers that the CPU (cpu.h) and the multiplex interrupt (INT 2Fh) touch.
//
//   AX, BX, CX, DX  general registers; AH/AL are AX's high and low bytes
//   DS              data segment: where the routine lies and where its stores go
//   ES              extra segment: with BX, the far address of a CD-ROM driver request
//   carry           the carry flag, set by a service that fails

#include <cstdint>

namespace vemko::hw {

struct CpuRegisters {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t ds = 0;
  std::uint16_t es = 0;
  bool carry = false;

  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }

  friend bool operator==(const CpuRegisters&, const CpuRegisters&) = default;
};

}  // namespace vemko::hw
