#pragma once
// The CD-ROM extension's calls, made the way the game always made them: a few bytes of machine
// code built in a string in the data segment (load the registers, INT 2Fh, store the result
// register in a variable, far return), then far-called where they lie.
//
// The routines, every 16-bit value low byte first:
//   1500h  B8 00 15, B9 00 00, CD 2F, 89 0E var-lo var-hi, CB               13 bytes, result CX
//   150Bh  B8 0B 15, BB 00 00, B9 drv-lo drv-hi, CD 2F, 89 1E var-lo var-hi, CB
//                                                                           16 bytes, result BX
//   1510h  B8 10 15, B9 drv-lo drv-hi, BB seg-lo seg-hi, 8E C3, BB off-lo off-hi, CD 2F, CB
//                                                                           17 bytes, no result

#include <cstdint>
#include <string>

#include "game/game.h"

namespace vemko {

inline constexpr std::uint16_t kMscdexDriveLetters = 0x1500;
inline constexpr std::uint16_t kMscdexDriveCheck = 0x150B;
inline constexpr std::uint16_t kMscdexSendRequest = 0x1510;

// The high byte of a 16-bit value, 0..255 (a negative value taken as v + 65536).
std::int16_t HighByte(const std::int16_t& v);
// The low byte of a 16-bit value, 0..255 (a negative value taken as v + 65536).
std::int16_t LowByte(const std::int16_t& v);

// The bytes of the routine for one call: `resultOffset` is the result variable's data-segment
// offset (1500h, 150Bh), `segment` and `offset` the request header's far address (1510h). An
// unknown call gives no bytes.
std::string BuildMscdexRoutine(std::uint16_t call, std::int16_t drive, std::int16_t resultOffset,
                               std::int16_t segment, std::int16_t offset);

// Makes one call through a freshly built routine and releases it: for 1500h the first CD-ROM
// drive, for 150Bh the drive check's answer, each 0 when nothing answered; for 1510h 0.
std::int16_t CallMscdex(Game& g, std::uint16_t call, std::int16_t drive = 0,
                        std::int16_t segment = 0, std::int16_t offset = 0);

}  // namespace vemko
