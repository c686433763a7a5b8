// The built program's sound as a player hears it: the logo's sample and the CD's music in the
// --audio-out capture, and the sound card's bytes in the --trace.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "support/disc_files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vemko {
namespace {

using testing::run_vemko;

constexpr double kDspRate_hz = 1000000.0 / 90;  // time constant 166
constexpr double kCaptureRate_hz = 44100;

// The left channel of a 16-bit stereo capture.
std::vector<double> LeftChannel(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return {};
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.channels, 2);
  std::vector<double> frames(static_cast<std::size_t>(info.frames * 2));
  sf_readf_double(file, frames.data(), info.frames);
  sf_close(file);
  std::vector<double> left;
  for (std::size_t i = 0; i < frames.size(); i += 2) left.push_back(frames[i]);
  return left;
}

// Upward zero crossings per second between two frames.
double CrossingsPerSecond(const std::vector<double>& s, std::size_t from, std::size_t to) {
  std::size_t first = 0, last = 0, crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return static_cast<double>(crossings - 1) * kCaptureRate_hz / static_cast<double>(last - first);
}

double Rms(const std::vector<double>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// The mixer's level rule: 2 dB of attenuation a step below 15.
double Level(int step) { return std::pow(10.0, -2.0 * (15 - step) / 20.0); }

class SoundAndMusicRunTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
};

TEST_F(SoundAndMusicRunTest, TheLogoSampleIsHeardAtTheDspRateForItsLengthAndTheCardGetsItsBytes) {
  // 440 Hz recorded at 11025 Hz, 10000 bytes in all: L = 10000 - 44 - 700 = 9256 samples.
  std::string wav(10000, '\x80');
  wav.replace(0, 4, "RIFF");
  for (std::size_t k = 0; k + 44 < wav.size() - 700; ++k) {
    const double v = 100 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(k) / 11025);
    wav[44 + k] = static_cast<char>(128 + std::lround(v));
  }
  dir.write("game/data/wavs/Quorlin.WAV", wav);
  dir.write("play.keys", "wait 2\nkey Enter\n");
  const auto run = run_vemko(dir.path(), {"--root", "game", "--keys", "play.keys", "--audio-out",
                                          "out.wav", "--trace", "trace.txt"});
  EXPECT_EQ(run.status, 2) << run.err;  // the script ends at the copyright picture

  const std::string trace = testing::read_file(dir.path() / "trace.txt");
  // The DSP's commands, each after its ready check: time constant 0xA6, then 8-bit output of
  // n = 9255 = 0x2427 bytes, low byte first.
  std::string dsp;
  for (const char* byte : {"40", "A6", "14", "27", "24"})
    dsp += std::string("out 022C ") + byte + "\n";
  std::string only_dsp_writes;
  for (std::size_t at = 0; (at = trace.find("out 022C ", at)) != std::string::npos; at += 12)
    only_dsp_writes += trace.substr(at, 12);
  EXPECT_NE(only_dsp_writes.find("out 022C D1\n" + dsp), std::string::npos) << only_dsp_writes;
  EXPECT_NE(trace.find("out 0003 27\nout 0003 24\n"), std::string::npos);

  const auto left = LeftChannel(dir.path() / "out.wav");
  ASSERT_GT(left.size(), 44100u);
  std::size_t first = left.size(), last = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (std::abs(left[i]) > 0.02) first = std::min(first, i), last = i;
  }
  ASSERT_LT(first, last);
  const double length_s = static_cast<double>(last - first) / kCaptureRate_hz;
  EXPECT_NEAR(length_s, 9256 / kDspRate_hz, 0.01 * 9256 / kDspRate_hz);
  const double pitch_hz = CrossingsPerSecond(left, first, last);
  EXPECT_NEAR(pitch_hz, 440.0 * kDspRate_hz / 11025, 0.01 * 440);
  // Amplitude 100/128 of full scale through the card's voice level and master 10.
  const double expected_rms = 100.0 / 128 / std::sqrt(2.0) * Level(10);
  const double voice = Rms(left, first + 2000, last - 2000) / expected_rms;
  EXPECT_GT(voice, 0.2);  // the voice level is the card's own, at most 0 dB
  EXPECT_LT(voice, 1.01);
}

TEST_F(SoundAndMusicRunTest, NewGameStartsTheDiscAndThePauseMenusCdOffSilencesIt) {
  // A disc whose one track is a 1 kHz tone of 10 seconds.
  testing::write_wav(dir, "disc/tone.wav", 441000, 2, 44100,
                     [](std::int64_t f, int) { return testing::tone_sample(1000, f); });
  dir.write("disc/tone.cue", "FILE \"tone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  dir.write("game/data/menus/menu.001",
            "4\r\n10\r\n8\r\n12\r\n255\r\n7\r\n14\r\nNew\r\nLoad\r\nOptions\r\nQuit\r\n");
  dir.write("game/data/menus/menu.004",
            "7\r\n10\r\n8\r\n12\r\n255\r\n7\r\n14\r\n1\r\n2\r\n3\r\nOn\r\nOff\r\n6\r\nQuit\r\n");
  // Through the three title pictures to New Game; 2 s of music; the pause menu's item 5.
  dir.write("play.keys",
            "key Enter Enter Enter Enter\nwait 2\nkey Esc Down Down Down Down Enter\nwait 1\n");
  const auto run = run_vemko(dir.path(), {"--root", "game", "--keys", "play.keys", "--cd",
                                          "disc/tone.cue", "--audio-out", "out.wav"});
  EXPECT_EQ(run.status, 2) << run.err;
  const auto left = LeftChannel(dir.path() / "out.wav");
  ASSERT_GE(left.size(), 3 * 44100u - 1);

  // Heard from the start at CD 10 and master 10 on the card's mixer.
  const std::size_t music_from = 4410, music_to = 2 * 44100 - 4410;
  EXPECT_NEAR(CrossingsPerSecond(left, music_from, music_to), 1000, 10);
  const double expected_rms = 0.5 / std::sqrt(2.0) * Level(10) * Level(10);
  EXPECT_NEAR(Rms(left, music_from, music_to), expected_rms, 0.05 * expected_rms);
  // The reset came at 2 s: 20 ms later there is no sound left.
  EXPECT_LT(Rms(left, 2 * 44100 + 882, 3 * 44100 - 1), 1e-4);
}

}  // namespace
}  // namespace vemko
