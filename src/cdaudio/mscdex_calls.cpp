/*
 * Reaches the CD-ROM extension by assembling a short real-mode routine, copying it into the data
 * segment and far-calling it there. CallMscdex allocates the result word before anything else,
 * because the word's offset becomes part of the routine's bytes. It then allocates room for the
 * code, runs it, and releases both areas before returning.
 */
#include "cdaudio/mscdex_calls.h"

#include <initializer_list>

namespace vemko {

namespace {

constexpr std::uint16_t kResultBytes = 2;

void append(std::string& routine, std::initializer_list<int> bytes) {
  for (int b : bytes) routine += static_cast<char>(b);
}

// A 16-bit immediate, low byte first.
void append_word(std::string& routine, std::int16_t value) {
  append(routine, {LowByte(value), HighByte(value)});
}

}  // namespace

// The negative case is lifted into 0..65535 first because C++ division rounds towards zero. For -2
// that makes 65534, so this gives 255 and LowByte gives 254.
std::int16_t HighByte(const std::int16_t& v) {
  const std::int32_t u = v < 0 ? v + 65536 : v;
  return static_cast<std::int16_t>(u / 256);
}

std::int16_t LowByte(const std::int16_t& v) {
  const std::int32_t u = v < 0 ? v + 65536 : v;
  return static_cast<std::int16_t>(u % 256);
}

std::string BuildMscdexRoutine(std::uint16_t call, std::int16_t drive, std::int16_t resultOffset,
                               std::int16_t segment, std::int16_t offset) {
  std::string routine;
  switch (call) {
    case kMscdexDriveLetters:
      // CX is cleared before the interrupt, so it still reads 0 if nothing answers; the drive
      // check clears BX for the same reason.
      append(routine, {0xB8, 0x00, 0x15, 0xB9, 0x00, 0x00, 0xCD, 0x2F, 0x89, 0x0E});
      append_word(routine, resultOffset);
      append(routine, {0xCB});
      break;
    case kMscdexDriveCheck:
      append(routine, {0xB8, 0x0B, 0x15, 0xBB, 0x00, 0x00, 0xB9});
      append_word(routine, drive);
      append(routine, {0xCD, 0x2F, 0x89, 0x1E});
      append_word(routine, resultOffset);
      append(routine, {0xCB});
      break;
    case kMscdexSendRequest:
      append(routine, {0xB8, 0x10, 0x15, 0xB9});
      append_word(routine, drive);
      // ES cannot be loaded with an immediate, so BX first carries the segment into it and is then
      // reloaded with the offset.
      append(routine, {0xBB});
      append_word(routine, segment);
      append(routine, {0x8E, 0xC3, 0xBB});
      append_word(routine, offset);
      append(routine, {0xCD, 0x2F, 0xCB});
      break;
    default:
      break;
  }
  return routine;
}

std::int16_t CallMscdex(Game& g, std::uint16_t call, std::int16_t drive, std::int16_t segment,
                        std::int16_t offset) {
  auto& data = g.platform.data_segment();
  const std::uint16_t result = data.allocate(kResultBytes);
  if (result == 0) return 0;
  const std::string routine =
      BuildMscdexRoutine(call, drive, static_cast<std::int16_t>(result), segment, offset);
  const std::uint16_t code = data.allocate(static_cast<std::uint16_t>(routine.size()));
  std::int16_t answer = 0;
  if (code != 0) {
    for (std::size_t i = 0; i < routine.size(); ++i) {
      data.write8(static_cast<std::uint16_t>(code + i), static_cast<std::uint8_t>(routine[i]));
    }
    data.far_call(code);
    // The send routine stores no result, so its answer stays 0.
    if (call != kMscdexSendRequest) answer = data.read16(result);
    data.release(code);
  }
  data.release(result);
  return answer;
}

}  // namespace vemko
