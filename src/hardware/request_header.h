#pragma once
// A CD-ROM device driver request as it lies in emulated memory, and its control block.
//
// Request header (segment:offset handed over with INT 2Fh function 1510h)
//   0      byte   length of the request (drivers do not rely on it; nor do we)
//   1      byte   subunit
//   2      byte   command code: 3 IOCTL input, 12 IOCTL output, 132 play audio,
//                 133 stop audio, 136 resume audio
//   3      word   status, written by the driver: bit 15 error, bit 9 busy (audio playing),
//                 bit 8 done, bits 0-7 the error code when bit 15 is set
//   5..12         reserved
// IOCTL input and output (26 bytes)
//   13     byte   media descriptor
//   14     word   transfer address, offset     } the control block
//   16     word   transfer address, segment    }
//   18     word   number of bytes to transfer (the control block's length)
//   20     word   starting sector
//   22     dword  volume identifier pointer
// Play audio (22 bytes)
//   13     byte   addressing mode: 0 HSG sector number, 1 Red Book (frame, second, minute, 0)
//   14     dword  first sector to play
//   18     dword  number of sectors to play
// Control block: byte 0 is the control code; what follows depends on it (see cd_drive.h).
//
// Every field is read and written where it lies, inside the request's segment: an offset that
// runs past 0xFFFF wraps round within it, as the 8086 addresses it.

#include <cstdint>

#include "hardware/memory.h"

namespace vemko::hw {

inline constexpr std::uint8_t kCommandIoctlInput = 3;
inline constexpr std::uint8_t kCommandIoctlOutput = 12;
inline constexpr std::uint8_t kCommandPlayAudio = 132;
inline constexpr std::uint8_t kCommandStopAudio = 133;
inline constexpr std::uint8_t kCommandResumeAudio = 136;

inline constexpr std::uint16_t kStatusError = 0x8000;
inline constexpr std::uint16_t kStatusBusy = 0x0200;
inline constexpr std::uint16_t kStatusDone = 0x0100;

// Error codes in the status word's low byte.
inline constexpr std::uint8_t kErrorNotReady = 0x02;        // no disc in the drive
inline constexpr std::uint8_t kErrorUnknownCommand = 0x03;  // command or control code not known
inline constexpr std::uint8_t kErrorSectorNotFound = 0x08;  // a start outside the disc
inline constexpr std::uint8_t kErrorGeneralFailure = 0x0C;  // nothing to do: a count of 0, ...

inline constexpr int kRequestCommonBytes = 13;
inline constexpr int kIoctlRequestBytes = 26;
inline constexpr int kPlayRequestBytes = 22;

inline constexpr std::uint8_t kAddressingHsg = 0;
inline constexpr std::uint8_t kAddressingRedBook = 1;

// The length of the request that a command code stands for: what the driver reads of it.
constexpr int request_length_bytes(std::uint8_t command) {
  switch (command) {
    case kCommandIoctlInput:
    case kCommandIoctlOutput:
      return kIoctlRequestBytes;
    case kCommandPlayAudio:
      return kPlayRequestBytes;
    default:
      return kRequestCommonBytes;
  }
}

// Bytes of emulated memory from a far address on, addressed within its segment.
class FarBytes {
 public:
  FarBytes(Memory& memory, std::uint16_t segment, std::uint16_t offset)
      : memory_(&memory), segment_(segment), offset_(offset) {}

  std::uint8_t read8(int index) const { return memory_->read8(address(index)); }
  void write8(int index, std::uint8_t value) { memory_->write8(address(index), value); }
  std::uint16_t read16(int index) const {
    return static_cast<std::uint16_t>(read8(index) | (read8(index + 1) << 8));
  }
  void write16(int index, std::uint16_t value) {
    write8(index, static_cast<std::uint8_t>(value & 0xFF));
    write8(index + 1, static_cast<std::uint8_t>(value >> 8));
  }
  std::uint32_t read32(int index) const {
    return std::uint32_t{read16(index)} | (std::uint32_t{read16(index + 2)} << 16);
  }

 private:
  std::uint32_t address(int index) const {
    return linear_address(segment_, static_cast<std::uint16_t>(offset_ + index));
  }
  Memory* memory_;
  std::uint16_t segment_;
  std::uint16_t offset_;
};

// The request header's fields by name.
class RequestHeader {
 public:
  RequestHeader(Memory& memory, std::uint16_t segment, std::uint16_t offset)
      : memory_(memory), bytes_(memory, segment, offset) {}

  std::uint8_t length_byte() const { return bytes_.read8(0); }
  std::uint8_t subunit() const { return bytes_.read8(1); }
  std::uint8_t command() const { return bytes_.read8(2); }
  std::uint16_t status() const { return bytes_.read16(3); }
  void set_status(std::uint16_t status) { bytes_.write16(3, status); }

  // IOCTL requests.
  std::uint16_t transfer_offset() const { return bytes_.read16(14); }
  std::uint16_t transfer_segment() const { return bytes_.read16(16); }
  std::uint16_t transfer_count() const { return bytes_.read16(18); }
  // The control block that the transfer address points to.
  FarBytes control_block() const {
    return FarBytes(memory_, transfer_segment(), transfer_offset());
  }

  // Play audio.
  std::uint8_t addressing_mode() const { return bytes_.read8(13); }
  std::uint32_t first_sector() const { return bytes_.read32(14); }
  std::uint32_t sector_count() const { return bytes_.read32(18); }

  std::uint8_t byte(int index) const { return bytes_.read8(index); }

 private:
  Memory& memory_;
  FarBytes bytes_;
};

}  // namespace vemko::hw
