/*
 * Answers INT 2Fh calls with AH = 15h by writing results straight into the caller's registers, and
 * hands device requests on to the drive. interrupt_2f() is the way in: it notes the call as it
 * arrived, lets serve() act only when the extension is installed, then passes the record to the
 * observer. The observer therefore hears of unanswered calls too, with their registers unchanged.
 */
#include "hardware/cd_rom_extension.h"

#include <algorithm>

#include "hardware/request_header.h"

namespace vemko::hw {

namespace {

bool has_control_block(std::uint8_t command) {
  return command == kCommandIoctlInput || command == kCommandIoctlOutput;
}

}  // namespace

CdRomExtension::CdRomExtension(Memory& memory, CdDrive& drive, bool installed)
    : memory_(memory), drive_(drive), installed_(installed) {}

void CdRomExtension::interrupt_2f(CpuRegisters& registers) {
  if (registers.ah() != kMultiplexCdRom) return;
  MscdexCall call;
  call.function = registers.ax;
  call.cx_in = registers.cx;
  const RequestHeader header(memory_, registers.es, registers.bx);
  const bool request = registers.ax == kFunctionSendRequest;
  // The header is copied before serve(), because the drive writes its status word into those same
  // bytes.
  if (request) {
    const int length = request_length_bytes(header.command());
    for (int i = 0; i < length; ++i) call.header.push_back(header.byte(i));
  }
  if (installed_) serve(registers);
  // The control block is read after serve(), so that the record holds the driver's answer.
  if (request && has_control_block(header.command())) {
    const FarBytes block = header.control_block();
    const int length = std::min<int>(header.transfer_count(), kMaxRecordedBlockBytes);
    for (int i = 0; i < length; ++i) call.block.push_back(block.read8(i));
  }
  call.result = registers;
  if (observer_) observer_(call);
}

void CdRomExtension::serve(CpuRegisters& registers) {
  switch (registers.ax) {
    case kFunctionDriveLetters:
      registers.bx = 1;
      registers.cx = kCdDriveNumber;
      break;
    case kFunctionDriveCheck:
      registers.bx = kExtensionSignature;
      registers.ax = registers.cx == kCdDriveNumber ? kDriveIsCdRom : 0;
      break;
    case kFunctionVersion:
      registers.bx = kExtensionVersion;
      break;
    case kFunctionSendRequest:
      if (registers.cx != kCdDriveNumber) {
        registers.ax = kErrorInvalidDrive;
        registers.carry = true;
        break;
      }
      // Carry tells only whether the drive number was accepted; the drive's own errors go into the
      // request's status word.
      registers.carry = false;
      drive_.handle_request(registers.es, registers.bx);
      break;
    default:
      break;
  }
}

}  // namespace vemko::hw
