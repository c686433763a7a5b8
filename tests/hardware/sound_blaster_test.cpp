#include "hardware/sound_blaster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

#include "hardware/audio_mixer.h"
#include "hardware/dma8237.h"
#include "hardware/memory.h"

namespace vemko::hw {
namespace {

constexpr std::uint16_t kBase = 0x220;
// Room for a whole 32767-byte transfer before the next 64 KiB page.
constexpr std::uint32_t kBuffer = 0x32000;

// A card on channel 1 with the DMA controller and the audio mixer it plays through; the mixer's
// output is kept.
class SoundBlasterTest : public ::testing::Test {
 protected:
  SoundBlasterTest() {
    mixer.add_source(card, [this] { return card.master_gain(); });
    mixer.set_output([this](std::span<const std::int16_t> block) {
      output.insert(output.end(), block.begin(), block.end());
    });
  }

  void reset_dsp() {
    bus.out(kBase + kSbDspResetPort, 1);
    bus.out(kBase + kSbDspResetPort, 0);
  }
  void dsp(std::initializer_list<int> bytes) {
    for (int b : bytes) bus.out(kBase + kSbDspWritePort, static_cast<std::uint8_t>(b));
  }
  void set_mixer(std::uint8_t index, std::uint8_t value) {
    bus.out(kBase + kSbMixerIndexPort, index);
    bus.out(kBase + kSbMixerDataPort, value);
  }
  // The game's playback: channel 1 programmed for the buffer, then time constant and 0x14.
  void play(int length_bytes, std::uint8_t time_constant = 0xA6) {
    program_channel(length_bytes);
    const int n = length_bytes - 1;
    dsp({kDspSetTimeConstant, time_constant, kDspDmaOutput8, n & 0xFF, n >> 8});
  }
  // Channel 1 set up to give the buffer's first length_bytes, and unmasked.
  void program_channel(int length_bytes) {
    const int n = length_bytes - 1;
    bus.out(kDmaSingleMaskPort, 5);
    bus.out(kDmaClearFlipFlopPort, 0);
    bus.out(kDmaModePort, 0x49);
    bus.out(0x02, kBuffer & 0xFF);
    bus.out(0x02, (kBuffer & 0xFFFF) >> 8);
    bus.out(0x83, kBuffer >> 16);
    bus.out(0x03, static_cast<std::uint8_t>(n & 0xFF));
    bus.out(0x03, static_cast<std::uint8_t>(n >> 8));
    bus.out(kDmaSingleMaskPort, 1);
  }
  // A 440 Hz tone as a sample recorded at 11025 Hz: unsigned 8-bit around 128.
  void write_tone(int length_bytes, double amplitude) {
    for (int k = 0; k < length_bytes; ++k) {
      const double v = amplitude * std::sin(2 * std::numbers::pi * 440.0 * k / 11025.0);
      memory.write8(kBuffer + k, static_cast<std::uint8_t>(128 + std::lround(v)));
    }
  }
  std::vector<float> channel(int side) const {
    std::vector<float> out;
    for (std::size_t i = side; i < output.size(); i += 2)
      out.push_back(static_cast<float>(output[i]));
    return out;
  }

  Memory memory;
  PortBus bus;
  Dma8237 dma{memory, bus};
  SoundBlaster card{bus, dma};
  AudioMixer mixer;
  std::vector<std::int16_t> output;
};

// Where a signal first and last rises above a threshold, in frames.
struct Extent {
  std::size_t first = 0, last = 0;
};
Extent extent_above(const std::vector<float>& x, float threshold) {
  Extent e{x.size(), 0};
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) > threshold) {
      e.first = std::min(e.first, i);
      e.last = i;
    }
  }
  return e;
}

// The frequency from the upward zero crossings between two frames, interpolated between samples.
double frequency_hz(const std::vector<float>& x, std::size_t from, std::size_t to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      const double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return (crossings - 1) * kAudioRate_hz / (last - first);
}

double rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double{x[i]} * x[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

TEST_F(SoundBlasterTest, ResetAnswersAaWithTheReadStatusBitSet) {
  EXPECT_EQ(bus.in(kBase + kSbDspReadStatusPort) & 0x80, 0);
  reset_dsp();
  EXPECT_NE(bus.in(kBase + kSbDspReadStatusPort) & 0x80, 0);
  EXPECT_EQ(bus.in(kBase + kSbDspReadDataPort), 0xAA);
  EXPECT_EQ(bus.in(kBase + kSbDspReadStatusPort) & 0x80, 0);
}

TEST_F(SoundBlasterTest, ZeroWithoutAOneFirstIsNoReset) {
  bus.out(kBase + kSbDspResetPort, 0);
  EXPECT_EQ(bus.in(kBase + kSbDspReadStatusPort) & 0x80, 0);
}

TEST_F(SoundBlasterTest, WriteStatusIsAlwaysReady) {
  EXPECT_EQ(bus.in(kBase + kSbDspWritePort) & 0x80, 0);
  reset_dsp();
  play(100);
  EXPECT_EQ(bus.in(kBase + kSbDspWritePort) & 0x80, 0);
}

TEST_F(SoundBlasterTest, CommandsSetTheDspAndUnknownOnesAreIgnored) {
  reset_dsp();
  EXPECT_FALSE(card.speaker_on());
  dsp({kDspSpeakerOn});
  EXPECT_TRUE(card.speaker_on());
  dsp({kDspSpeakerOff});
  EXPECT_FALSE(card.speaker_on());
  dsp({0x99, kDspSpeakerOn});  // unknown: the next byte is a command of its own
  EXPECT_TRUE(card.speaker_on());
  dsp({kDspSetTimeConstant, 0xA6});
  EXPECT_EQ(card.time_constant(), 0xA6);
  dsp({kDspSetTimeConstant, kDspSpeakerOff});  // data, not a command
  EXPECT_EQ(card.time_constant(), kDspSpeakerOff);
  EXPECT_TRUE(card.speaker_on());
}

TEST_F(SoundBlasterTest, ResetTurnsTheSpeakerOff) {
  reset_dsp();
  dsp({kDspSpeakerOn});
  reset_dsp();
  EXPECT_FALSE(card.speaker_on());
}

TEST(DspRateTest, TimeConstantGivesTheRate) {
  EXPECT_NEAR(dsp_rate_hz(166), 11111.11, 0.01);
  EXPECT_DOUBLE_EQ(dsp_rate_hz(131), 8000.0);
  EXPECT_DOUBLE_EQ(dsp_rate_hz(0), 1000000.0 / 256);
}

TEST_F(SoundBlasterTest, TransferTakesItsLengthPlusOneFromTheChannel) {
  reset_dsp();
  // The channel has 200 bytes, the DSP is told to play 50.
  play(200);
  dsp({kDspDmaOutput8, 49, 0});
  EXPECT_EQ(card.transfer_bytes_left(), 50);
  EXPECT_TRUE(card.sounding());
  mixer.advance_to(1.0);
  EXPECT_EQ(card.transfer_bytes_left(), 0);
  EXPECT_EQ(dma.bytes_left(1), 150);
  EXPECT_FALSE(card.sounding());
}

struct ToneCase {
  std::uint8_t time_constant;
  double rate_hz;
  int length_bytes;
};
// As the case's name: "TimeConstant166_11111Hz_9256Bytes".
void PrintTo(const ToneCase& c, std::ostream* os) {
  *os << "TimeConstant" << static_cast<int>(c.time_constant) << "_" << std::lround(c.rate_hz)
      << "Hz_" << c.length_bytes << "Bytes";
}

class SoundBlasterToneTest : public SoundBlasterTest,
                             public ::testing::WithParamInterface<ToneCase> {};

// A tone recorded at 11025 Hz comes out at the DSP's rate: its pitch scaled, for length / rate
// seconds, at the level of the voice and master registers.
TEST_P(SoundBlasterToneTest, ToneComesOutAtTheDspRateForItsLengthAtTheMixerLevel) {
  const ToneCase& c = GetParam();
  const double amplitude = 100;
  write_tone(c.length_bytes, amplitude);
  reset_dsp();
  dsp({kDspSpeakerOn});
  set_mixer(kMixerVoice, 0xFF);   // 0 dB both sides
  set_mixer(kMixerMaster, 0xA5);  // left -10 dB, right -20 dB
  play(c.length_bytes, c.time_constant);
  const double length_s = c.length_bytes / c.rate_hz;
  mixer.advance_to(length_s + 0.5);

  const double full_scale = amplitude / 128 * 32767;
  const double gain[] = {std::pow(10.0, -10.0 / 20), std::pow(10.0, -20.0 / 20)};
  for (int side : {0, 1}) {
    SCOPED_TRACE(side == 0 ? "left" : "right");
    const std::vector<float> x = channel(side);
    const double peak = full_scale * gain[side];
    const Extent e = extent_above(x, static_cast<float>(0.2 * peak));
    EXPECT_LT(e.first, 10u);  // no delay: the sound starts with the transfer
    // Tighter than 1%, so that a card playing at the recorded 11025 Hz (0.8% off) fails.
    EXPECT_NEAR(static_cast<double>(e.last - e.first + 1) / kAudioRate_hz, length_s,
                0.002 * length_s);
    const std::size_t a = e.first + (e.last - e.first) / 10, b = e.last - (e.last - e.first) / 10;
    const double pitch_hz = 440.0 * c.rate_hz / 11025;
    EXPECT_NEAR(frequency_hz(x, a, b), pitch_hz, 0.001 * pitch_hz);
    EXPECT_NEAR(rms(x, a, b), peak / std::sqrt(2.0), 0.01 * peak / std::sqrt(2.0));
    // Nothing after the tone's end but the resampler's last ripples.
    for (std::size_t i = e.last + kAudioRate_hz / 100; i < x.size(); ++i) ASSERT_EQ(x[i], 0) << i;
  }
  EXPECT_FALSE(card.sounding());
}

INSTANTIATE_TEST_SUITE_P(Rates, SoundBlasterToneTest,
                         ::testing::Values(ToneCase{166, 1000000.0 / 90, 9256},
                                           ToneCase{166, 1000000.0 / 90, 32767},
                                           ToneCase{131, 8000.0, 4000}),
                         ::testing::PrintToStringParamName());

TEST_F(SoundBlasterTest, ResetMidTransferSilencesItAtOnce) {
  write_tone(20000, 100);
  reset_dsp();
  dsp({kDspSpeakerOn});
  play(20000);
  mixer.advance_to(0.5);
  const std::size_t cut = output.size();
  std::size_t loud = 0;
  for (std::int16_t v : output) loud += std::abs(v) > 1000;
  EXPECT_GT(loud, 1000u);
  reset_dsp();
  EXPECT_FALSE(card.sounding());
  mixer.advance_to(1.5);
  ASSERT_GT(output.size(), cut);
  for (std::size_t i = cut; i < output.size(); ++i) ASSERT_EQ(output[i], 0) << i;
}

TEST_F(SoundBlasterTest, SpeakerOffPlaysTheTransferSilently) {
  write_tone(5000, 100);
  reset_dsp();  // leaves the speaker off
  play(5000);
  mixer.advance_to(1.0);
  for (std::int16_t v : output) ASSERT_EQ(v, 0);
  EXPECT_EQ(card.transfer_bytes_left(), 0);
  EXPECT_EQ(dma.bytes_left(1), 0);
}

TEST_F(SoundBlasterTest, MaskedChannelStallsTheDsp) {
  write_tone(1000, 100);
  reset_dsp();
  dsp({kDspSpeakerOn});
  play(1000);
  bus.out(kDmaSingleMaskPort, 5);
  mixer.advance_to(0.5);
  for (std::int16_t v : output) ASSERT_EQ(v, 0);
  EXPECT_EQ(card.transfer_bytes_left(), 1000);
  EXPECT_TRUE(card.sounding());
  bus.out(kDmaSingleMaskPort, 1);
  mixer.advance_to(1.0);
  EXPECT_EQ(card.transfer_bytes_left(), 0);
}

// Moved on in time as the machine does (the card, then the mixer), a DSP that waits for a
// channel that gives nothing is idle once all it was given has been heard, so that a window's wait
// does not wake for it; it sounds again once the channel gives. Two ways to wait for good: the
// channel masks itself at terminal count before the DSP's length is done, or the program set up
// another channel (a BLASTER with the wrong D) and the card's own stays masked from switch-on.
TEST_F(SoundBlasterTest, ADspWaitingForAMaskedChannelIsIdleUntilTheChannelGives) {
  struct Case {
    const char* name;
    int channel_bytes;  // what the channel gives before it masks itself; 0: never unmasked
    int dsp_bytes;
  };
  const Case cases[] = {{"channel ends first", 2000, 4000},
                        {"card's channel never set up", 0, 4000}};
  mixer.set_render_period_s(0.005);
  double t = 0.0;
  const auto run_to = [&](double until_s) {
    for (; t < until_s; t += 0.005) {
      card.advance_to(t);
      mixer.advance_to(t);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_tone(4000, 100);
    reset_dsp();
    dsp({kDspSpeakerOn});
    const double start_s = t;
    if (c.channel_bytes > 0) {
      play(c.channel_bytes, 131);  // 8000 Hz
      const int n = c.dsp_bytes - 1;
      dsp({kDspDmaOutput8, n & 0xFF, n >> 8});
    } else {
      bus.out(kDmaSingleMaskPort, 5);
      const int n = c.dsp_bytes - 1;
      dsp({kDspSetTimeConstant, 131, kDspDmaOutput8, n & 0xFF, n >> 8});
    }
    // While the channel's bytes play, the card sounds and the mixer wants to run.
    if (c.channel_bytes > 0) {
      run_to(start_s + 0.5 * c.channel_bytes / 8000);
      EXPECT_TRUE(card.sounding());
      EXPECT_TRUE(mixer.next_event_s().has_value());
    }
    // Once they are heard, the wait for more is idle: nothing to wake for, for as long as it lasts.
    run_to(start_s + c.channel_bytes / 8000.0 + 0.1);
    EXPECT_FALSE(card.sounding());
    EXPECT_FALSE(mixer.next_event_s().has_value());
    run_to(t + 2.0);
    EXPECT_FALSE(card.sounding());
    EXPECT_EQ(card.transfer_bytes_left(), c.dsp_bytes - c.channel_bytes);

    // The channel set up and unmasked again: the DSP takes the rest, sounding, and ends.
    const std::size_t before = output.size();
    program_channel(4000);
    EXPECT_TRUE(card.sounding());
    EXPECT_TRUE(mixer.next_event_s().has_value());
    run_to(t + 0.1);
    EXPECT_TRUE(card.sounding());
    run_to(t + (c.dsp_bytes - c.channel_bytes) / 8000.0 + 0.2);
    EXPECT_EQ(card.transfer_bytes_left(), 0);
    EXPECT_FALSE(card.sounding());
    std::size_t loud = 0;
    for (std::size_t i = before; i < output.size(); ++i) loud += std::abs(output[i]) > 1000;
    EXPECT_GT(loud, 1000u);
  }
}

// Moved on by the machine with nobody hearing it, the card takes sample k of a transfer from
// the channel once its moment, start + k / rate, has passed, and not before.
TEST_F(SoundBlasterTest, TheTransferTakesEachByteOnceItsMomentHasPassed) {
  constexpr double kStart_s = 0.25;
  constexpr double kRate_hz = 8000;  // time constant 131
  card.advance_to(kStart_s);
  reset_dsp();
  play(1000, 131);
  struct Case {
    double samples_after_start;
    int bytes_taken;
  };
  const Case cases[] = {{0.0, 0}, {0.5, 1}, {10.5, 11}, {998.5, 999}, {999.5, 1000}, {5000, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples_after_start);
    card.advance_to(kStart_s + c.samples_after_start / kRate_hz);
    EXPECT_EQ(card.transfer_bytes_left(), 1000 - c.bytes_taken);
    EXPECT_EQ(dma.bytes_left(1), 1000 - c.bytes_taken);
  }
}

// A masked channel stalls the DSP in time too: the samples due pass as silence, and once the
// channel gives again the next byte is taken at the next sample's moment.
TEST_F(SoundBlasterTest, AStallTakesItsMomentsAndTheBytesComeAfter) {
  reset_dsp();
  play(1000, 131);  // 8000 Hz, from time 0
  bus.out(kDmaSingleMaskPort, 5);
  card.advance_to(100.5 / 8000);
  EXPECT_EQ(card.transfer_bytes_left(), 1000);
  bus.out(kDmaSingleMaskPort, 1);
  card.advance_to(150.5 / 8000);
  EXPECT_EQ(card.transfer_bytes_left(), 950);
  EXPECT_EQ(dma.bytes_left(1), 950);
}

// Heard through the mixer, the resampler takes samples ahead of their moments, never after: at
// every moment the channel has given at least each byte then due. What it takes early is heard
// as it would be at its moment: the tone is the same whichever moves on first.
TEST_F(SoundBlasterTest, HeardThroughTheMixerNoByteIsTakenAfterItsMoment) {
  write_tone(4000, 100);
  reset_dsp();
  dsp({kDspSpeakerOn});
  play(4000, 131);
  std::vector<std::int16_t> card_first;
  for (double t = 0.003; t < 0.6; t += 0.003) {
    card.advance_to(t);
    mixer.advance_to(t);
    const int due = std::min(4000, static_cast<int>(std::ceil(t * 8000)));
    ASSERT_LE(dma.bytes_left(1), 4000 - due) << t;
  }
  card_first.swap(output);

  // The same transfer again, heard by the mixer alone: the resampler takes every byte itself.
  reset_dsp();
  dsp({kDspSpeakerOn});
  play(4000, 131);
  for (double t = 0.603; t < 1.2; t += 0.003) mixer.advance_to(t);
  const std::size_t tone_samples = 2 * 4000 * kAudioRate_hz / 8000;
  ASSERT_GE(card_first.size(), tone_samples);
  ASSERT_GE(output.size(), tone_samples);
  for (std::size_t i = 0; i < tone_samples; ++i) ASSERT_EQ(output[i], card_first[i]) << i;
}

TEST_F(SoundBlasterTest, MixerRegistersReadBack) {
  struct Case {
    std::uint8_t index, value;
  };
  for (const Case& c : {Case{kMixerMaster, 0xAA}, Case{kMixerCd, 0x3C}, Case{kMixerVoice, 0x0F},
                        Case{0x26, 0x55}}) {
    set_mixer(c.index, c.value);
    EXPECT_EQ(bus.in(kBase + kSbMixerDataPort), c.value) << int{c.index};
    EXPECT_EQ(bus.in(kBase + kSbMixerIndexPort), c.index);
  }
  EXPECT_EQ(card.mixer_register(kMixerMaster), 0xAA);
}

TEST_F(SoundBlasterTest, MixerSwitchesOnAndResetsToItsMiddleLevels) {
  for (std::uint8_t r : {kMixerVoice, kMixerMaster, kMixerCd}) {
    EXPECT_EQ(card.mixer_register(r), 0xCC) << int{r};
  }
  set_mixer(kMixerMaster, 0x11);
  set_mixer(kMixerReset, 0);
  EXPECT_EQ(card.mixer_register(kMixerMaster), 0xCC);
}

TEST(MixerLevelTest, EachStepBelowFifteenIsTwoDecibelsAndZeroIsSilence) {
  struct Case {
    int level;
    double gain;
  };
  const Case cases[] = {{15, 1.0},
                        {14, std::pow(10.0, -2.0 / 20)},
                        {10, std::pow(10.0, -10.0 / 20)},
                        {1, std::pow(10.0, -28.0 / 20)},
                        {0, 0.0}};
  for (const Case& c : cases) EXPECT_NEAR(mixer_level_gain(c.level), c.gain, 1e-6) << c.level;
}

TEST_F(SoundBlasterTest, GainsComeFromTheirRegistersHighNibbleLeft) {
  set_mixer(kMixerMaster, 0xF0);
  set_mixer(kMixerCd, 0xAF);
  set_mixer(kMixerVoice, 0x0E);
  EXPECT_FLOAT_EQ(card.master_gain().left, 1.0f);
  EXPECT_FLOAT_EQ(card.master_gain().right, 0.0f);
  EXPECT_NEAR(card.cd_gain().left, std::pow(10.0, -10.0 / 20), 1e-6);
  EXPECT_FLOAT_EQ(card.cd_gain().right, 1.0f);
  EXPECT_FLOAT_EQ(card.voice_gain().left, 0.0f);
  EXPECT_NEAR(card.voice_gain().right, std::pow(10.0, -2.0 / 20), 1e-6);
}

TEST(SoundBlasterPlacementTest, ACardElsewhereDecodesOnlyItsOwnPorts) {
  Memory memory;
  PortBus bus;
  Dma8237 dma{memory, bus};
  SoundBlaster card{bus, dma, 0x240, 3};
  EXPECT_EQ(bus.in(0x22E), 0xFF);  // nothing at 0x220
  bus.out(0x246, 1);
  bus.out(0x246, 0);
  EXPECT_EQ(bus.in(0x24E) & 0x80, 0x80);
  EXPECT_EQ(bus.in(0x24A), 0xAA);
}

TEST(SoundBlasterPlacementTest, PortsAreFreedWhenTheCardGoes) {
  Memory memory;
  PortBus bus;
  Dma8237 dma{memory, bus};
  { SoundBlaster card{bus, dma}; }
  EXPECT_EQ(bus.in(kBase + kSbDspReadStatusPort), 0xFF);
  SoundBlaster again{bus, dma};
  EXPECT_EQ(bus.in(kBase + kSbDspReadStatusPort), 0x7F);
}

}  // namespace
}  // namespace vemko::hw
