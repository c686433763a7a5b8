#include "media/cue_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "support/disc_files.h"
#include "support/temp_dir.h"

namespace vemko::media {
namespace {

using hw::DiscImage;
using hw::DiscTrack;
using hw::kSectorFrames;
using hw::kSectorSamples;
using testing::pattern_sample;

using testing::read_sector;
using testing::Sector;

// Whether a sector read holds file sector `file_sector` of a pattern file: its first `frames`
// frames, and silence after them.
::testing::AssertionResult holds_pattern(const Sector& samples, std::int64_t file_sector,
                                         int frames = kSectorFrames) {
  for (int f = 0; f < kSectorFrames; ++f) {
    const float left = f < frames ? pattern_sample(file_sector, f) / 32768.0f : 0.0f;
    if (samples[2 * f] != left || samples[2 * f + 1] != -left) {
      return ::testing::AssertionFailure()
             << "frame " << f << " is " << samples[2 * f] << ", " << samples[2 * f + 1]
             << " instead of file sector " << file_sector << "'s";
    }
  }
  return ::testing::AssertionSuccess();
}

bool silent(const Sector& samples) {
  for (float s : samples)
    if (s != 0.0f) return false;
  return true;
}

// One BIN holding a data track and two audio tracks, the second audio track's pregap inside the
// file; a PREGAP of silence before the first audio track; then a WAV file of its own.
class MixedDiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_pattern_bin(dir, "disc.bin", 30);
    // 4 whole sectors and 100 frames: the last sector is filled with silence.
    testing::write_wav(dir, "last track.wav", 4 * kSectorFrames + 100, 2, 44100,
                       [](std::int64_t, int channel) { return channel == 0 ? 0.25 : -0.25; });
    const auto cue = dir.write("disc.cue",
                               "FILE \"disc.bin\" BINARY\r\n"
                               "  TRACK 01 MODE1/2352\r\n"
                               "    INDEX 01 00:00:00\r\n"
                               "  TRACK 02 AUDIO\r\n"
                               "    PREGAP 00:00:05\r\n"
                               "    INDEX 01 00:00:10\r\n"
                               "  TRACK 03 AUDIO\r\n"
                               "    INDEX 00 00:00:20\r\n"
                               "    INDEX 01 00:00:23\r\n"
                               "FILE \"last track.wav\" WAVE\r\n"
                               "  TRACK 04 AUDIO\r\n"
                               "    INDEX 01 00:00:00\r\n");
    DiscOpening opening = open_disc_image(cue);
    ASSERT_TRUE(opening.disc) << opening.error;
    disc = std::move(opening.disc);
  }

  testing::TempDir dir;
  std::unique_ptr<DiscImage> disc;
};

TEST_F(MixedDiscTest, TracksFollowOneAnotherWithTheirPregaps) {
  // Data 0..9; PREGAP of 5 then file sectors 10..19; INDEX 00 at file sector 20, INDEX 01 at
  // 23, to the file's end at 30; the WAV's 5 sectors.
  const DiscTrack expected[] = {
      {1, false, 0, 0, 10},
      {2, true, 10, 15, 25},
      {3, true, 25, 28, 35},
      {4, true, 35, 35, 40},
  };
  ASSERT_EQ(disc->tracks().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const DiscTrack& track = disc->tracks()[i];
    EXPECT_EQ(track.number, expected[i].number);
    EXPECT_EQ(track.audio, expected[i].audio) << "track " << track.number;
    EXPECT_EQ(track.first_sector, expected[i].first_sector) << "track " << track.number;
    EXPECT_EQ(track.start_sector, expected[i].start_sector) << "track " << track.number;
    EXPECT_EQ(track.end_sector, expected[i].end_sector) << "track " << track.number;
  }
  EXPECT_EQ(disc->lead_out_sector(), 40);
  EXPECT_EQ(disc->track_at(-1), nullptr);
  EXPECT_EQ(disc->track_at(40), nullptr);
  EXPECT_EQ(disc->track_at(24)->number, 2);
  EXPECT_EQ(disc->track_at(25)->number, 3);
}

TEST_F(MixedDiscTest, SectorsComeFromWhereTheirTrackLiesInItsFile) {
  for (std::int32_t s = 10; s < 15; ++s) EXPECT_TRUE(silent(read_sector(*disc, s))) << s;
  EXPECT_TRUE(holds_pattern(read_sector(*disc, 15), 10));
  EXPECT_TRUE(holds_pattern(read_sector(*disc, 24), 19));
  EXPECT_TRUE(holds_pattern(read_sector(*disc, 25), 20));  // INDEX 00: the pregap is in the file
  EXPECT_TRUE(holds_pattern(read_sector(*disc, 28), 23));
  EXPECT_TRUE(holds_pattern(read_sector(*disc, 34), 29));
  // Back again: the file is read from wherever it is asked for.
  EXPECT_TRUE(holds_pattern(read_sector(*disc, 16), 11));
  EXPECT_TRUE(silent(read_sector(*disc, 40)));
}

TEST_F(MixedDiscTest, AnAudioFileEndsInSilenceWithinItsLastSector) {
  const Sector first = read_sector(*disc, 35);
  EXPECT_NEAR(first[0], 0.25f, 1e-3);
  EXPECT_NEAR(first[1], -0.25f, 1e-3);
  const Sector last = read_sector(*disc, 39);
  EXPECT_NEAR(last[2 * 99], 0.25f, 1e-3);
  EXPECT_NEAR(last[2 * 99 + 1], -0.25f, 1e-3);
  EXPECT_EQ(last[2 * 100], 0.0f);
  EXPECT_EQ(last[kSectorSamples - 1], 0.0f);
}

TEST(DiscImageTest, MotorolaFilesHoldBigEndianSamplesAndMonoFilesPlayOnBothSides) {
  testing::TempDir dir;
  testing::write_pattern_bin(dir, "be.bin", 2, true);
  testing::write_wav(dir, "mono.wav", kSectorFrames, 1, 44100,
                     [](std::int64_t, int) { return 0.5; });
  DiscOpening opening = open_disc_image(dir.write("d.cue",
                                                  "FILE be.bin MOTOROLA\n"
                                                  "  TRACK 01 AUDIO\n"
                                                  "    INDEX 01 00:00:00\n"
                                                  "FILE mono.wav WAVE\n"
                                                  "  TRACK 02 AUDIO\n"
                                                  "    INDEX 01 00:00:00\n"));
  ASSERT_TRUE(opening.disc) << opening.error;
  EXPECT_TRUE(holds_pattern(read_sector(*opening.disc, 1), 1));
  const Sector mono = read_sector(*opening.disc, 2);
  EXPECT_NEAR(mono[0], 0.5f, 1e-3);
  EXPECT_NEAR(mono[1], 0.5f, 1e-3);
}

TEST(DiscImageTest, TheFirstTracksPregapLiesBeforeSectorZero) {
  testing::TempDir dir;
  testing::write_pattern_bin(dir, "a.bin", 160);
  DiscOpening opening = open_disc_image(dir.write("d.cue",
                                                  "FILE a.bin BINARY\n"
                                                  "  TRACK 01 AUDIO\n"
                                                  "    INDEX 00 00:00:00\n"
                                                  "    INDEX 01 00:02:00\n"));
  ASSERT_TRUE(opening.disc) << opening.error;
  const DiscTrack& track = opening.disc->tracks().front();
  EXPECT_EQ(track.first_sector, -150);
  EXPECT_EQ(track.start_sector, 0);
  EXPECT_EQ(opening.disc->lead_out_sector(), 10);
  EXPECT_TRUE(holds_pattern(read_sector(*opening.disc, 0), 150));
}

// Sheets and files as rippers, editors and copies between systems leave them: each opens with the
// tracks a burner would write from it, and each sector comes from where the sheet puts it.
TEST(DiscImageTest, DiscsAsRipsHaveThemOpenWithTheirTrackLayout) {
  struct Held {
    std::int32_t disc_sector;
    std::int64_t pattern_sector;  // the pattern files' sectors are numbered apart, file by file
    int frames = kSectorFrames;   // the rest of the sector silent
  };
  struct Case {
    const char* what;
    std::function<void(const testing::TempDir&)> files;
    std::string sheet;
    std::vector<DiscTrack> tracks;
    std::vector<Held> sectors;
  };
  const auto bin = [](const char* name, int sectors) {
    return [=](const testing::TempDir& dir) { testing::write_pattern_bin(dir, name, sectors); };
  };
  const Case cases[] = {
      {"a byte-order mark before a BINARY file",
       bin("disc.bin", 4),
       "\xEF\xBB\xBF"
       "FILE \"disc.bin\" BINARY\r\n"
       "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
       "  TRACK 02 AUDIO\r\n    INDEX 01 00:00:02\r\n",
       {{1, true, 0, 0, 2}, {2, true, 2, 2, 4}},
       {{1, 1}, {3, 3}}},
      {"type words in lower case, and WAV for WAVE",
       [](const testing::TempDir& dir) {
         testing::write_pattern_bin(dir, "a.bin", 2);
         testing::write_pattern_sound(dir, "b.wav", SF_FORMAT_WAV, 2, 100);
         testing::write_pattern_sound(dir, "c.wav", SF_FORMAT_WAV, 1, 200);
       },
       "FILE a.bin binary\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE b.wav wave\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE c.wav WAV\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n",
       {{1, true, 0, 0, 2}, {2, true, 2, 2, 4}, {3, true, 4, 4, 5}},
       {{1, 1}, {3, 101}, {4, 200}}},
      {"file names in another case than on disk, the exact name first",
       [](const testing::TempDir& dir) {
         testing::write_pattern_bin(dir, "track01.bin", 2);
         testing::write_pattern_sound(dir, "track02.wav", SF_FORMAT_WAV, 1, 100);
         testing::write_pattern_sound(dir, "TRACK02.WAV", SF_FORMAT_WAV, 1, 300);
         testing::write_pattern_sound(dir, "CD1/track03.wav", SF_FORMAT_WAV, 1, 400);
       },
       "FILE \"TRACK01.BIN\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE \"track02.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE \"cd1/Track03.Wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n",
       {{1, true, 0, 0, 2}, {2, true, 2, 2, 3}, {3, true, 3, 3, 4}},
       {{0, 0}, {2, 100}, {3, 400}}},
      {"a BIN that is not a whole number of sectors",
       [](const testing::TempDir& dir) {
         const auto path = testing::write_pattern_bin(dir, "short.bin", 3);
         std::filesystem::resize_file(path, 2 * 2352 + 100 * 4);
       },
       "FILE \"short.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
       {{1, true, 0, 0, 3}},
       {{1, 1}, {2, 2, 100}}},
      // Each gap lies at the end of the file before; a burner writes it as the next track's
      // pregap. Track 4's FILE comes after its TRACK line with no gap at all.
      {"gaps appended to the track before, in WAV and FLAC files",
       [](const testing::TempDir& dir) {
         testing::write_pattern_sound(dir, "01.wav", SF_FORMAT_WAV, 10, 100);
         testing::write_pattern_sound(dir, "02.flac", SF_FORMAT_FLAC, 8, 200);
         testing::write_pattern_sound(dir, "03.wav", SF_FORMAT_WAV, 5, 300);
         testing::write_pattern_sound(dir, "04.wav", SF_FORMAT_WAV, 2, 400);
       },
       "FILE \"01.wav\" WAVE\n"
       "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "  TRACK 02 AUDIO\n    INDEX 00 00:00:07\n"
       "FILE \"02.flac\" WAVE\n    INDEX 01 00:00:00\n"
       "  TRACK 03 AUDIO\n    INDEX 00 00:00:06\n"
       "FILE \"03.wav\" WAVE\n    INDEX 01 00:00:00\n"
       "  TRACK 04 AUDIO\n"
       "FILE \"04.wav\" WAVE\n    INDEX 01 00:00:00\n",
       // 01.wav's 10 sectors: 7 of track 1, 3 of track 2's pregap; 02.flac's 8: 6 of track 2,
       // 2 of track 3's pregap; 03.wav's 5: track 3; 04.wav's 2: track 4.
       {{1, true, 0, 0, 7}, {2, true, 7, 10, 16}, {3, true, 16, 18, 23}, {4, true, 23, 23, 25}},
       {{6, 106},
        {7, 107},
        {9, 109},
        {10, 200},
        {15, 205},
        {16, 206},
        {17, 207},
        {18, 300},
        {22, 304},
        {23, 400},
        {24, 401}}},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    c.files(dir);
    DiscOpening opening = open_disc_image(dir.write("disc.cue", c.sheet));
    ASSERT_TRUE(opening.disc) << c.what << ": " << opening.error;
    const auto& tracks = opening.disc->tracks();
    ASSERT_EQ(tracks.size(), c.tracks.size()) << c.what;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
      EXPECT_EQ(tracks[i].number, c.tracks[i].number) << c.what;
      EXPECT_EQ(tracks[i].first_sector, c.tracks[i].first_sector) << c.what << ", " << i + 1;
      EXPECT_EQ(tracks[i].start_sector, c.tracks[i].start_sector) << c.what << ", " << i + 1;
      EXPECT_EQ(tracks[i].end_sector, c.tracks[i].end_sector) << c.what << ", " << i + 1;
    }
    for (const Held& held : c.sectors) {
      EXPECT_TRUE(holds_pattern(read_sector(*opening.disc, held.disc_sector), held.pattern_sector,
                                held.frames))
          << c.what << ", sector " << held.disc_sector;
    }
  }
}

// A sheet named with no folder (`--cd disc.cue`) finds its files, in any case, in the current
// folder.
TEST(DiscImageTest, ASheetNamedWithoutAFolderFindsItsFilesInTheCurrentOne) {
  testing::TempDir dir;
  testing::write_pattern_bin(dir, "track01.bin", 2);
  dir.write("disc.cue", "FILE \"Track01.BIN\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  DiscOpening opening = open_disc_image("disc.cue");
  std::filesystem::current_path(was);
  ASSERT_TRUE(opening.disc) << opening.error;
  EXPECT_TRUE(holds_pattern(read_sector(*opening.disc, 1), 1));
}

// The frequency of a tone in sectors [first, end) of a disc: whole cycles between the first and
// the last rising zero crossing of the left channel, each crossing placed between its samples.
double tone_hz(DiscImage& disc, std::int32_t first, std::int32_t end) {
  std::vector<float> left;
  for (std::int32_t s = first; s < end; ++s) {
    const Sector samples = read_sector(disc, s);
    for (int f = 0; f < kSectorFrames; ++f) left.push_back(samples[2 * f]);
  }
  double first_crossing = -1, last_crossing = -1;
  int cycles = -1;
  for (std::size_t i = 1; i < left.size(); ++i) {
    if (left[i - 1] < 0 && left[i] >= 0) {
      const double at = static_cast<double>(i - 1) + left[i - 1] / (left[i - 1] - left[i]);
      if (first_crossing < 0) first_crossing = at;
      last_crossing = at;
      ++cycles;
    }
  }
  return cycles * 44100.0 / (last_crossing - first_crossing);
}

// Audio files at other rates play at their pitch and for their length, sought to or played on.
TEST(DiscImageTest, AudioFilesAtOtherRatesAreResampledTo44100Hz) {
  struct Case {
    int rate_hz;
    int channels;
    int format;
  };
  const Case cases[] = {
      {48000, 2, SF_FORMAT_WAV}, {22050, 1, SF_FORMAT_FLAC}, {96000, 2, SF_FORMAT_FLAC},
      {32000, 2, SF_FORMAT_WAV}, {44056, 2, SF_FORMAT_WAV},
  };
  constexpr double kToneHz = 1000.0;
  for (const Case& c : cases) {
    testing::TempDir dir;
    // Two seconds: 150 sectors at 44100 Hz.
    const auto path = dir.path() / "tone";
    SF_INFO info{};
    info.samplerate = c.rate_hz;
    info.channels = c.channels;
    info.format = c.format | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    for (int f = 0; f < 2 * c.rate_hz; ++f) {
      std::array<double, 2> frame{};
      frame.fill(0.5 * std::sin(2.0 * std::numbers::pi * kToneHz * f / c.rate_hz));
      sf_writef_double(file, frame.data(), 1);
    }
    sf_close(file);
    const auto cue =
        dir.write("d.cue", "FILE tone WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    DiscOpening played = open_disc_image(cue);
    ASSERT_TRUE(played.disc) << c.rate_hz << ": " << played.error;
    EXPECT_EQ(played.disc->lead_out_sector(), 150) << c.rate_hz;
    const double hz = tone_hz(*played.disc, 0, 150);
    EXPECT_NEAR(hz, kToneHz, kToneHz * 0.002) << c.rate_hz;

    // A seek into the track sounds as play from the start does: same samples within a part in
    // ten thousand, both channels.
    DiscOpening sought = open_disc_image(cue);
    ASSERT_TRUE(sought.disc);
    std::vector<Sector> in_play;
    for (std::int32_t s = 0; s < 150; ++s) in_play.push_back(read_sector(*played.disc, s));
    for (const std::int32_t s : {97, 3, 60, 61, 149}) {
      const Sector samples = read_sector(*sought.disc, s);
      float worst = 0;
      for (std::size_t i = 0; i < samples.size(); ++i)
        worst = std::max(worst, std::abs(samples[i] - in_play[static_cast<std::size_t>(s)][i]));
      EXPECT_LT(worst, 1e-4f) << c.rate_hz << " Hz, sector " << s;
      EXPECT_NEAR(samples[1], samples[0], 1e-6f) << c.rate_hz << " Hz, sector " << s;
    }
  }
}

// A file cut short while the disc plays gives silence for what it lost, and one line; a file
// removed plays on from the copy the image holds open.
TEST(DiscImageTest, AFileCutShortDuringPlayPlaysSilenceAndSaysSoOnce) {
  testing::TempDir dir;
  const auto bin = testing::write_pattern_bin(dir, "a.bin", 10);
  const auto wav = testing::write_pattern_sound(dir, "b.wav", SF_FORMAT_WAV, 10, 100);
  const auto gone = testing::write_pattern_sound(dir, "c.wav", SF_FORMAT_WAV, 4, 200);
  DiscOpening opening = open_disc_image(dir.write("d.cue",
                                                  "FILE a.bin BINARY\n"
                                                  "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                                  "FILE b.wav WAVE\n"
                                                  "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
                                                  "FILE c.wav WAVE\n"
                                                  "  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n"));
  ASSERT_TRUE(opening.disc) << opening.error;
  DiscImage& disc = *opening.disc;
  EXPECT_TRUE(holds_pattern(read_sector(disc, 1), 1));

  ::testing::internal::CaptureStderr();
  std::filesystem::resize_file(bin, 4 * 2352);
  const auto wav_size = std::filesystem::file_size(wav);
  std::filesystem::resize_file(wav, wav_size - 6 * 2352);
  std::filesystem::remove(gone);
  EXPECT_TRUE(holds_pattern(read_sector(disc, 2), 2));
  for (std::int32_t s = 4; s < 10; ++s) EXPECT_TRUE(silent(read_sector(disc, s))) << s;
  EXPECT_TRUE(holds_pattern(read_sector(disc, 10), 100));
  EXPECT_TRUE(holds_pattern(read_sector(disc, 13), 103));
  for (std::int32_t s = 14; s < 20; ++s) EXPECT_TRUE(silent(read_sector(disc, s))) << s;
  for (std::int32_t s = 20; s < 24; ++s) EXPECT_TRUE(holds_pattern(read_sector(disc, s), 180 + s));
  const std::string said = ::testing::internal::GetCapturedStderr();

  const std::string lines[] = {said.substr(0, said.find('\n') + 1),
                               said.substr(said.find('\n') + 1)};
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_NE(lines[0].find("a.bin\" no longer holds sector 4"), std::string::npos) << said;
  EXPECT_NE(lines[1].find("b.wav\" no longer holds sector 4"), std::string::npos) << said;
}

TEST(DiscImageTest, AnImageThatCannotBeUsedIsRefusedWithOneLineNamingTheCulprit) {
  struct Case {
    const char* what;
    std::string sheet;  // empty: no CUE sheet at all
    std::string culprit;
  };
  const std::string audio_track = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  const Case cases[] = {
      {"no CUE sheet", "", "disc.cue"},
      {"a missing file", "FILE \"gone.bin\" BINARY\n" + audio_track, "gone.bin"},
      {"a bad track type", "FILE \"good.bin\" BINARY\n  TRACK 01 SOUNDS\n    INDEX 01 00:00:00\n",
       "disc.cue"},
      {"garbage", "\x01\x02 this is {not} a sheet\n\x7f\x80\xff", "disc.cue"},
      {"an audio file libsndfile cannot open", "FILE \"noise.wav\" WAVE\n" + audio_track,
       "noise.wav"},
      {"a name in no case on disk", "FILE \"GONE.WAV\" WAVE\n" + audio_track, "GONE.WAV"},
      // libcue drops a FILE line whose type it does not know: the track has no file.
      {"an unknown type word", "FILE \"good.bin\" BINRAY\n" + audio_track, "track 1 has no FILE"},
      // A gap appended to the track before that its file does not hold.
      {"a gap past the end of the file before",
       "FILE \"good.bin\" BINARY\n" + audio_track +
           "  TRACK 02 AUDIO\n    INDEX 00 00:00:04\nFILE \"GOOD.BIN\" BINARY\n"
           "    INDEX 01 00:00:00\n",
       "track 1 runs past the end of its file"},
      {"a track past its file's end",
       "FILE \"good.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:09\n", "track 1"},
      {"no tracks", "REM nothing here\n", "disc.cue"},
      {"binary data", std::string("FILE \"good.bin\" BINARY\n\0\0\0", 26), "disc.cue"},
      // A quote left open runs on over the line end into the file's name; the reason still
      // keeps to its one line.
      {"a file name over two lines",
       "FILE \"gone.\x01\x02INDEX 01 00:00:00\nFILE \" WAVE\n" + audio_track,
       "gone.\\x01\\x02INDEX 01 00:00:00\\nFILE "},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    testing::write_pattern_bin(dir, "good.bin", 3);
    dir.write("noise.wav", "RIFF this is not a wave file at all");
    const auto cue = c.sheet.empty() ? dir.path() / "disc.cue" : dir.write("disc.cue", c.sheet);

    ::testing::internal::CaptureStderr();
    DiscOpening opening = open_disc_image(cue);
    const std::string chatter = ::testing::internal::GetCapturedStderr();

    EXPECT_FALSE(opening.disc) << c.what;
    EXPECT_NE(opening.error.find(c.culprit), std::string::npos) << c.what << ": " << opening.error;
    EXPECT_EQ(opening.error.find_first_of("\r\n\x01\x02"), std::string::npos)
        << c.what << ": " << opening.error;
    EXPECT_EQ(chatter, "") << c.what;
  }
}

}  // namespace
}  // namespace vemko::media
