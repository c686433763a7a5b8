#include "sound/wave_playback.h"

#include <array>
#include <optional>
#include <vector>

#include "sound/sound_blaster_access.h"

namespace vemko {

namespace {
constexpr int kWaveFile = 1;
constexpr const char* kWavesFolder = "data\\wavs\\";
constexpr std::int32_t kHeaderBytes = 44;
constexpr std::int32_t kUnplayedTailBytes = 700;
constexpr std::int16_t kWaveRate_hz = 11025;

// The first DMA controller's shared ports.
constexpr std::uint16_t kDmaSingleMask = 0x0A;
constexpr std::uint16_t kDmaMode = 0x0B;
constexpr std::uint16_t kDmaClearFlipFlop = 0x0C;
constexpr std::uint8_t kDmaMaskBit = 0x04;
// Single transfer, address increment, no auto-initialisation, read (memory to the card).
constexpr std::uint8_t kDmaModeSingleRead = 0x48;

struct DmaChannelPorts {
  std::uint16_t page, address, count;
};
constexpr std::array<DmaChannelPorts, 4> kDmaChannels = {{
    {0x87, 0x00, 0x01},
    {0x83, 0x02, 0x03},
    {0x81, 0x04, 0x05},
    {0x82, 0x06, 0x07},
}};

constexpr std::uint8_t kDspTimeConstant = 0x40;
constexpr std::uint8_t kDspDmaOutput8 = 0x14;

std::uint8_t LowByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t HighByte(std::int32_t value) {
  return static_cast<std::uint8_t>((value & 0xFFFF) / 256);
}
}  // namespace

void PlayWave(Game& g, const std::string& name) {
  auto& p = g.platform;
  ResetDsp(g);  // answered or not, playback goes on
  SetSpeaker(g, 1);
  p.files().open(kWavesFolder + name + ".WAV", kWaveFile, platform::FileMode::kBinary);
  std::vector<std::uint8_t> samples(kWaveBufferBytes);
  if (p.files().read_bytes(kWaveFile, samples, kHeaderBytes + 1)) {
    for (std::uint32_t i = 0; i < kWaveBufferBytes; ++i) p.io().poke(g.WaveBuffer + i, samples[i]);
  }
  std::optional<std::int32_t> length = p.files().length(kWaveFile);
  p.files().close(kWaveFile);
  if (!length) return;
  std::int32_t played = *length - kHeaderBytes - kUnplayedTailBytes;
  if (played > static_cast<std::int32_t>(kWaveBufferBytes)) played = kWaveBufferBytes;
  if (played <= 0) return;  // nothing to play, and a transfer of length 0 would be 65536 bytes
  StartDmaPlayback(g, static_cast<std::uint16_t>(g.WaveBuffer >> 4),
                   static_cast<std::uint16_t>(g.WaveBuffer & 0x0F),
                   static_cast<std::int16_t>(played), kWaveRate_hz);
}

void StartDmaPlayback(Game& g, std::uint16_t segment, std::uint16_t offset, std::int16_t length,
                      std::int16_t rate) {
  auto& p = g.platform;
  const std::int16_t ch = g.sbDma;
  const std::int32_t n = length - 1;
  const std::uint32_t a = 16u * segment + offset;
  if (ch < 0 || ch > 3) {
    p.display().print_line("DMA channels 0-3 only are supported.");
    return;
  }
  // Without a card there is nothing for the channel to feed, and no rate to divide by without one.
  if (!CardBaseUsable(g) || rate <= 0) return;
  const DmaChannelPorts& ports = kDmaChannels[ch];
  auto& io = p.io();
  io.out(kDmaSingleMask, static_cast<std::uint8_t>(ch + kDmaMaskBit));
  io.out(kDmaClearFlipFlop, 0);
  io.out(kDmaMode, static_cast<std::uint8_t>(kDmaModeSingleRead + ch));
  io.out(ports.address, LowByte(static_cast<std::int32_t>(a)));
  io.out(ports.address, HighByte(static_cast<std::int32_t>(a)));
  io.out(ports.page, static_cast<std::uint8_t>((a >> 16) & 0x0F));
  io.out(ports.count, LowByte(n));
  io.out(ports.count, HighByte(n));
  io.out(kDmaSingleMask, static_cast<std::uint8_t>(ch));
  WriteDsp(g, kDspTimeConstant);
  WriteDsp(g, static_cast<std::int16_t>(256 - 1000000 / rate));
  WriteDsp(g, kDspDmaOutput8);
  WriteDsp(g, LowByte(n));
  WriteDsp(g, HighByte(n));
}

}  // namespace vemko
