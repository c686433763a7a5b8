#include "sound/sound_blaster_access.h"

#include <optional>
#include <string>

#include "screen/exit_screen.h"

namespace vemko {

namespace {
constexpr std::uint16_t kMixerIndex = 4;
constexpr std::uint16_t kMixerData = 5;
constexpr std::uint16_t kDspReset = 6;
constexpr std::uint16_t kDspReadData = 10;
constexpr std::uint16_t kDspWrite = 12;
constexpr std::uint16_t kDspReadStatus = 14;
constexpr std::uint8_t kDspResetAnswer = 0xAA;
constexpr std::uint8_t kStatusBit = 0x80;
constexpr std::uint8_t kMixerMaster = 0x22;
constexpr std::uint8_t kMixerCd = 0x28;
constexpr std::uint8_t kSpeakerOn = 0xD1;
constexpr std::uint8_t kSpeakerOff = 0xD3;
// Below this lie the system board's ports: no card is ever there.
constexpr std::int16_t kLowestCardBase = 0x100;
constexpr int kResetDelayReads = 4;

std::uint16_t CardPort(const Game& g, std::uint16_t offset) {
  return static_cast<std::uint16_t>(g.sbBase + offset);
}

std::uint8_t LowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The number at the front of `text`, read as far as it has digits of the base; 0 when none.
std::int16_t NumberAtFront(const std::string& text, int base) {
  int value = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
  }
  return static_cast<std::int16_t>(value);
}
}  // namespace

bool CardBaseUsable(const Game& g) { return g.sbBase >= kLowestCardBase; }

void ReadBlasterSettings(Game& g) {
  const std::optional<std::string> blaster = g.platform.environment("BLASTER");
  if (!blaster || blaster->empty()) ExitScreen(g);
  const std::string& value = *blaster;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Upper case only, wherever the letter stands, and a later one overwrites an earlier one.
    switch (value[i]) {
      case 'A':
        g.sbBase = NumberAtFront(value.substr(i + 1, 3), 16);
        break;
      case 'I':
        g.sbIrq = NumberAtFront(value.substr(i + 1, 1), 10);
        break;
      case 'D':
        g.sbDma = NumberAtFront(value.substr(i + 1, 1), 10);
        break;
      default:
        break;
    }
  }
}

bool ResetDsp(Game& g) {
  if (!CardBaseUsable(g)) return false;
  auto& io = g.platform.io();
  io.out(CardPort(g, kDspReset), 1);
  // The reads only let the DSP see the reset.
  for (int i = 0; i < kResetDelayReads; ++i) io.in(CardPort(g, kDspReset));
  io.out(CardPort(g, kDspReset), 0);
  const std::uint8_t status = io.in(CardPort(g, kDspReadStatus));
  const std::uint8_t data = io.in(CardPort(g, kDspReadData));
  return (status & kStatusBit) != 0 && data == kDspResetAnswer;
}

void WriteDsp(Game& g, std::int16_t value) {
  if (!CardBaseUsable(g)) return;
  auto& io = g.platform.io();
  for (int tries = 0; tries < kDspWriteTries; ++tries) {
    if ((io.in(CardPort(g, kDspWrite)) & kStatusBit) == 0) {
      io.out(CardPort(g, kDspWrite), LowByte(value));
      return;
    }
  }
  // A DSP that stays busy (or a port nobody answers, which reads all ones) never gets the byte.
}

void SetSpeaker(Game& g, std::int16_t flag) { WriteDsp(g, flag != 0 ? kSpeakerOn : kSpeakerOff); }

void SetCdVolume(Game& g, std::int16_t left, std::int16_t right) {
  if (!CardBaseUsable(g)) return;
  auto& io = g.platform.io();
  io.out(CardPort(g, kMixerIndex), kMixerCd);
  io.out(CardPort(g, kMixerData), LowByte(left * 16 + right));
}

void MasterVolume(Game& g, std::int16_t& left, std::int16_t& right, std::int16_t readBack) {
  if (!CardBaseUsable(g)) return;
  auto& io = g.platform.io();
  io.out(CardPort(g, kMixerIndex), kMixerMaster);
  if (readBack == 0) {
    io.out(CardPort(g, kMixerData), LowByte(left * 16 + right));
    return;
  }
  left = static_cast<std::int16_t>(io.in(CardPort(g, kMixerData)) / 16);
  right = static_cast<std::int16_t>(io.in(CardPort(g, kMixerData)) & 0x0F);
}

}  // namespace vemko
