/*
 * Checks the path of a sample from its WAV file through WaveBuffer, the DMA controller and the DSP
 * to the audio mixer. PlayWave resets the DSP, turns the speaker on, loads the file and starts the
 * transfer; the StartDmaPlayback tests call that last step directly or force it to refuse. The
 * tests compare the port log with exact sequences and ask the card and controller models how many
 * bytes are left. The settings must be read, or sbBase and sbDma stored, before a sample can play.
 */
#include "sound/wave_playback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "hardware/audio_mixer.h"
#include "sound/sound_blaster_access.h"
#include "sound/sound_fixture.h"

namespace vemko {
namespace {

using testing::Access;
using testing::Out;
using testing::SoundRig;

// A file of `length_bytes`: a plain 44-byte WAV header, then byte i of the file is i * 7 + 3.
std::string WaveFile(std::size_t length_bytes, bool riff = true) {
  // Because 7 is odd, the pattern takes 256 different values before it repeats, so data loaded at
  // a slightly wrong offset shows up. Offset 44 holds 44 * 7 + 3 = 311, cut to 0x37.
  std::string file(length_bytes, '\0');
  for (std::size_t i = 0; i < length_bytes; ++i) file[i] = static_cast<char>(i * 7 + 3);
  if (riff && length_bytes >= 4) file.replace(0, 4, "RIFF");
  return file;
}

class WavePlaybackTest : public ::testing::Test {
 protected:
  // PlayWave relies on the base and DMA channel set here. The log is emptied so that each test
  // starts with none of the setup's accesses.
  WavePlaybackTest() {
    ReadBlasterSettings(rig.game);
    rig.take();
  }
  void write_wave(const std::string& name, const std::string& bytes) {
    rig.root.write("data/wavs/" + name + ".WAV", bytes);
  }
  // The bytes written to the DSP's command port.
  std::vector<int> dsp_bytes() const {
    std::vector<int> bytes;
    for (const Access& a : rig.writes_to(0x22C, 0x22C)) bytes.push_back(a.value);
    return bytes;
  }

  SoundRig rig{"A220 I5 D1 T3"};
};

// The header's 44 bytes and the last 700 are not played: 10000 - 744 = 9256. Both the DSP and the
// controller take the length less one, low byte first, so 9255 = 0x2427 goes out as 0x27, 0x24.
// The byte after 0x40 sets the rate: 256 - 1000000 / 11025 in whole numbers is 256 - 90 = 0xA6.
TEST_F(WavePlaybackTest, TenThousandBytesPlayNineThousandTwoHundredFiftySix) {
  const std::string file = WaveFile(10000);
  write_wave("welcome", file);
  PlayWave(rig.game, "welcome");
  EXPECT_EQ(dsp_bytes(), (std::vector<int>{0xD1, 0x40, 0xA6, 0x14, 0x27, 0x24}));
  EXPECT_EQ(rig.writes_to(0x03, 0x03), (std::vector<Access>{Out(0x03, 0x27), Out(0x03, 0x24)}));
  EXPECT_EQ(rig.card->transfer_bytes_left(), 9256);
  EXPECT_EQ(rig.dma.bytes_left(1), 9256);
  // File offsets 44 onwards are in WaveBuffer; past the file's end it reads as 0.
  const std::uint32_t buffer = rig.game.WaveBuffer;
  for (std::uint32_t i = 0; i < 10000 - 44; ++i) {
    ASSERT_EQ(rig.machine.memory().read8(buffer + i), static_cast<std::uint8_t>(file[44 + i])) << i;
  }
  for (std::uint32_t i = 10000 - 44; i < kWaveBufferBytes; ++i) {
    ASSERT_EQ(rig.machine.memory().read8(buffer + i), 0) << i;
  }
  // The first byte the card takes is file offset 44, the last offset 9299.
  EXPECT_EQ(rig.dma.read_byte(1), static_cast<std::uint8_t>(file[44]));
  // Taking one byte moved the channel on by one. Its address register has 16 bits; the bits above
  // them are in the page register.
  EXPECT_EQ(rig.dma.current_address(1), ((buffer + 1) & 0xFFFF));
  EXPECT_EQ(rig.dma.page(1), buffer >> 16);
}

TEST_F(WavePlaybackTest, LengthIsFileLessHeaderAndTailAtMostTheBuffer) {
  struct Case {
    std::size_t file_bytes;
    int played;  // 0: nothing played
  };
  // 33511 - 744 is exactly the limit of 32767 and 745 leaves a single byte, sent as a count of 0.
  // From 744 down nothing is left to play.
  const Case cases[] = {{100000, 32767}, {33511, 32767}, {33510, 32766}, {745, 1},
                        {744, 0},        {100, 0},       {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_bytes);
    rig.accesses.clear();
    write_wave("sample", WaveFile(c.file_bytes));
    PlayWave(rig.game, "sample");
    // The speaker command still goes out, since it precedes the length check; the controller is
    // not touched.
    if (c.played == 0) {
      EXPECT_EQ(dsp_bytes(), (std::vector<int>{0xD1}));
      EXPECT_TRUE(rig.dma_writes().empty());
      continue;
    }
    const int n = c.played - 1;
    EXPECT_EQ(dsp_bytes(), (std::vector<int>{0xD1, 0x40, 0xA6, 0x14, n & 0xFF, n >> 8}));
    EXPECT_EQ(rig.writes_to(0x03, 0x03),
              (std::vector<Access>{Out(0x03, static_cast<std::uint8_t>(n & 0xFF)),
                                   Out(0x03, static_cast<std::uint8_t>(n >> 8))}));
    EXPECT_EQ(rig.card->transfer_bytes_left(), c.played);
  }
}

// The channel is masked (4 + 1) while it is programmed. Writing 0x0C resets the controller's byte
// pointer, so the next address byte counts as the low one. The channel is unmasked before the DSP
// gets 0x14 and its length, which start its requests for data.
TEST_F(WavePlaybackTest, EveryPortWriteInOrder) {
  write_wave("welcome", WaveFile(10000));
  PlayWave(rig.game, "welcome");
  const std::uint32_t a = rig.game.WaveBuffer;
  const auto lo = static_cast<std::uint8_t>(a & 0xFF);
  const auto hi = static_cast<std::uint8_t>((a & 0xFFFF) >> 8);
  const auto page = static_cast<std::uint8_t>(a >> 16);
  std::vector<Access> writes;
  for (const Access& x : rig.accesses)
    if (x.is_write) writes.push_back(x);
  EXPECT_EQ(writes, (std::vector<Access>{
                        Out(0x226, 1), Out(0x226, 0), Out(0x22C, 0xD1), Out(0x0A, 5), Out(0x0C, 0),
                        Out(0x0B, 0x49), Out(0x02, lo), Out(0x02, hi), Out(0x83, page),
                        Out(0x03, 0x27), Out(0x03, 0x24), Out(0x0A, 1), Out(0x22C, 0x40),
                        Out(0x22C, 0xA6), Out(0x22C, 0x14), Out(0x22C, 0x27), Out(0x22C, 0x24)}));
}

TEST_F(WavePlaybackTest, FileNumberOneIsClosedAfterwards) {
  // Nothing is written for "missing", so the file number has to be free again on that path too.
  for (const char* name : {"welcome", "missing"}) {
    if (std::string(name) == "welcome") write_wave(name, WaveFile(5000));
    PlayWave(rig.game, name);
    EXPECT_FALSE(rig.platform.files().is_open(1)) << name;
  }
}

TEST_F(WavePlaybackTest, BadFilesPlayNothingAndNeverFail) {
  // A directory by the sample's name, a missing file, and a file that is no WAV at all (the
  // header is not looked at: that one plays).
  std::filesystem::create_directories(rig.root.path() / "data/wavs/folder.WAV");
  write_wave("noise", WaveFile(2000, false));
  struct Case {
    const char* name;
    bool plays;
  };
  for (const Case& c : {Case{"folder", false}, Case{"missing", false}, Case{"noise", true}}) {
    SCOPED_TRACE(c.name);
    rig.accesses.clear();
    PlayWave(rig.game, c.name);
    EXPECT_EQ(rig.card->sounding(), c.plays);
    EXPECT_EQ(rig.dma_writes().empty(), !c.plays);
  }
}

TEST_F(WavePlaybackTest, ANewSampleCutsTheLastOneOff) {
  write_wave("long", WaveFile(30000));
  write_wave("short", WaveFile(1000));
  PlayWave(rig.game, "long");
  PlayWave(rig.game, "short");
  // The long sample still had 29256 bytes to go; 1000 - 744 = 256 must replace that in both the
  // card and the controller, or the two would disagree about the end.
  EXPECT_EQ(rig.card->transfer_bytes_left(), 256);
  EXPECT_EQ(rig.dma.bytes_left(1), 256);
}

TEST(StartDmaPlaybackTest, ChannelsGetTheirOwnPortsAndModes) {
  struct Case {
    std::int16_t channel;
    std::uint16_t page_port, address_port, count_port;
    std::uint8_t mode;
  };
  // Address and count ports follow from the channel as 2 * channel and 2 * channel + 1, and the
  // mode as 0x48 + channel. The page ports follow no such rule and need a table.
  const Case cases[] = {{0, 0x87, 0x00, 0x01, 0x48},
                        {1, 0x83, 0x02, 0x03, 0x49},
                        {2, 0x81, 0x04, 0x05, 0x4A},
                        {3, 0x82, 0x06, 0x07, 0x4B}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    SoundRig rig;
    rig.game.sbBase = 0x220;
    rig.game.sbDma = c.channel;
    // Physical address 0x3A2F0 as segment 0x3A2F, offset 0.
    StartDmaPlayback(rig.game, 0x3A2F, 0x0000, 9256, 11025);
    const std::uint8_t ch = static_cast<std::uint8_t>(c.channel);
    EXPECT_EQ(rig.dma_writes(),
              (std::vector<Access>{Out(0x0A, ch + 4), Out(0x0C, 0), Out(0x0B, c.mode),
                                   Out(c.address_port, 0xF0), Out(c.address_port, 0xA2),
                                   Out(c.page_port, 3), Out(c.count_port, 0x27),
                                   Out(c.count_port, 0x24), Out(0x0A, ch)}));
  }
}

TEST(StartDmaPlaybackTest, SegmentAndOffsetMakeThePhysicalAddress) {
  SoundRig rig;
  rig.game.sbBase = 0x220;
  rig.game.sbDma = 1;
  // 0x3000 * 16 + 0xA2F0 is again 0x3A2F0, this time with an offset that has to be added in.
  StartDmaPlayback(rig.game, 0x3000, 0xA2F0, 100, 11025);
  EXPECT_EQ(rig.writes_to(0x02, 0x02), (std::vector<Access>{Out(0x02, 0xF0), Out(0x02, 0xA2)}));
  EXPECT_EQ(rig.writes_to(0x83, 0x83), (std::vector<Access>{Out(0x83, 3)}));
}

TEST(StartDmaPlaybackTest, AChannelOutsideZeroToThreeIsRefusedWithTheMessage) {
  SoundRig rig("A220 I5 D5");
  ReadBlasterSettings(rig.game);
  // The message is read back from text memory, so the display must be in text mode before PlayWave
  // prints it.
  rig.platform.display().set_text_mode();
  rig.root.write("data/wavs/welcome.WAV", WaveFile(10000));
  rig.accesses.clear();
  PlayWave(rig.game, "welcome");
  EXPECT_EQ(rig.text_row(1), "DMA channels 0-3 only are supported.");
  // Only the DSP reset and the speaker-on command reach the card; nothing the controller.
  std::vector<Access> writes;
  for (const Access& a : rig.accesses)
    if (a.is_write) writes.push_back(a);
  EXPECT_EQ(writes, (std::vector<Access>{Out(0x226, 1), Out(0x226, 0), Out(0x22C, 0xD1)}));
  EXPECT_FALSE(rig.card->sounding());
}

// The text is not empty, so reading it does not end the program; it just leaves sbBase 0. Reads
// count in the log too, so the DSP is not even polled.
TEST(StartDmaPlaybackTest, WithoutACardBaseTheControllerIsLeftAlone) {
  SoundRig rig("I5 D1");
  ReadBlasterSettings(rig.game);
  rig.root.write("data/wavs/welcome.WAV", WaveFile(10000));
  PlayWave(rig.game, "welcome");
  EXPECT_TRUE(rig.accesses.empty());
}

// The sample comes out of the audio mixer at the DSP's rate: 440 Hz recorded at 11025 Hz is heard
// at 440 * 11111 / 11025 Hz for L / 11111 seconds.
TEST_F(WavePlaybackTest, ATonePlaysForItsLengthAtTheDspRate) {
  // The 700 extra bytes carry the tone as well, so playing them by mistake would lengthen the
  // sound by about 0.06 s, far beyond the 0.003 s allowed below.
  std::string file(44 + 11111 + 700, '\0');
  for (std::size_t k = 0; k + 44 < file.size(); ++k) {
    const double v = 100 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(k) / 11025);
    file[44 + k] = static_cast<char>(128 + std::lround(v));
  }
  write_wave("tone", file);
  hw::AudioMixer mixer;
  mixer.add_source(*rig.card, [this] { return rig.card->master_gain(); });
  std::vector<std::int16_t> left;
  mixer.set_output([&left](std::span<const std::int16_t> block) {
    // The block interleaves left and right, so every second value is a left one.
    for (std::size_t i = 0; i < block.size(); i += 2) left.push_back(block[i]);
  });
  PlayWave(rig.game, "tone");
  mixer.advance_to(2.0);
  std::size_t first = left.size(), last = 0, crossings = 0;
  for (std::size_t i = 1; i < left.size(); ++i) {
    // The threshold keeps silence and tiny remainders out of the measured length; first starts at
    // the end so that the first loud value replaces it.
    if (std::abs(left[i]) > 500) first = std::min(first, i), last = i;
    if (left[i - 1] < 0 && left[i] >= 0) ++crossings;
  }
  const double length_s = static_cast<double>(last - first) / hw::kAudioRate_hz;
  EXPECT_NEAR(length_s, 11111 / (1000000.0 / 90), 0.003);
  // One upward crossing is counted per cycle. The expected pitch is about 443.4 Hz, so the
  // tolerance of 1.5 rules out a playback at exactly 11025 Hz, which would give 440.
  EXPECT_NEAR(static_cast<double>(crossings) / length_s, 440.0 * (1000000.0 / 90) / 11025, 1.5);
}

}  // namespace
}  // namespace vemko
