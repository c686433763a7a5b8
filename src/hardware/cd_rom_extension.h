#pragma once
// The CD-ROM extension (the redirector a DOS program reaches through INT 2Fh with AH = 15h),
// serving one drive, D:.
//
// Functions (AX on entry)
//   1500h  drive letters: BX := number of CD-ROM drives (1), CX := the first one's number (3 = D:)
//   150Bh  drive check, CX = drive: BX := ADADh (the extension is there),
//          AX := non-zero when CX is the CD-ROM drive, else 0
//   150Ch  version: BX := 0215h (2.21)
//   1510h  send a device driver request, CX = drive, ES:BX = request header: the drive carries
//          it out and writes the status word; a CX that is not the drive sets the carry flag and
//          AX := 000Fh (invalid drive), and the request is left as it was
// Any other function, and every call while the extension is not installed, leaves the registers
// as they were: to the program nothing answers.
//
// An observer, when set, is told of every AH = 15h call after it has been carried out (the
// trace): what was asked, what came back, and for 1510h the request as it was sent and its
// control block as the driver left it.

#include <cstdint>
#include <functional>
#include <vector>

#include "hardware/cd_drive.h"
#include "hardware/cpu_registers.h"
#include "hardware/memory.h"

namespace vemko::hw {

inline constexpr std::uint8_t kMultiplexCdRom = 0x15;
inline constexpr std::uint16_t kFunctionDriveLetters = 0x1500;
inline constexpr std::uint16_t kFunctionDriveCheck = 0x150B;
inline constexpr std::uint16_t kFunctionVersion = 0x150C;
inline constexpr std::uint16_t kFunctionSendRequest = 0x1510;
inline constexpr std::uint16_t kCdDriveNumber = 3;  // D:
inline constexpr std::uint16_t kExtensionSignature = 0xADAD;
inline constexpr std::uint16_t kExtensionVersion = 0x0215;
inline constexpr std::uint16_t kErrorInvalidDrive = 0x000F;
// What the drive check gives in AX for the CD-ROM drive: any non-zero value says so.
inline constexpr std::uint16_t kDriveIsCdRom = 0xFFFF;
// The longest control block that a call's record keeps.
inline constexpr int kMaxRecordedBlockBytes = 64;

// One call of the extension, for the trace.
struct MscdexCall {
  std::uint16_t function = 0;  // AX on entry
  std::uint16_t cx_in = 0;
  CpuRegisters result;  // the registers as the call left them
  // 1510h: the request header's bytes as sent (as many as its command's layout has)...
  std::vector<std::uint8_t> header;
  // ... and its control block's after the driver answered (transfer count bytes, at most
  // kMaxRecordedBlockBytes); empty for a request without one.
  std::vector<std::uint8_t> block;
};

class CdRomExtension {
 public:
  using Observer = std::function<void(const MscdexCall&)>;

  // The extension over the drive; when not installed, nothing answers INT 2Fh.
  CdRomExtension(Memory& memory, CdDrive& drive, bool installed);

  // What INT 2Fh does: serves AH = 15h, passes everything else by.
  void interrupt_2f(CpuRegisters& registers);
  bool installed() const { return installed_; }
  void set_observer(Observer observer) { observer_ = std::move(observer); }

 private:
  void serve(CpuRegisters& registers);

  Memory& memory_;
  CdDrive& drive_;
  bool installed_;
  Observer observer_;
};

}  // namespace vemko::hw
