/*
 * Feeds blocks of 16-bit samples to a WavCapture in a temporary folder and reads the file back
 * through libsndfile. The cases cover a capture that has ended, one that is still open, and two
 * paths that cannot be opened. Frame counts and sample counts differ by the channel count, here
 * two.
 */
#include "host/outputs/wav_capture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <vector>

#include "support/temp_dir.h"

namespace vemko::host {
namespace {

struct ReadBack {
  // The braces zero the struct, which sf_open needs when reading: it expects a format of 0 on
  // entry.
  SF_INFO info{};
  std::vector<std::int16_t> samples;
};

ReadBack read_back(const std::filesystem::path& path) {
  ReadBack r;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &r.info);
  // ADD_FAILURE is used because the ASSERT macros only compile in functions returning void; the
  // caller then gets zero frames and no samples.
  if (f == nullptr) {
    ADD_FAILURE() << "cannot read " << path << ": " << sf_strerror(nullptr);
    return r;
  }
  r.samples.resize(static_cast<std::size_t>(r.info.frames * r.info.channels));
  sf_readf_short(f, r.samples.data(), r.info.frames);
  sf_close(f);
  return r;
}

TEST(WavCaptureTest, WritesSixteenBitStereoAtTheMixerRate) {
  testing::TempDir dir;
  const auto path = dir.path() / "out.wav";
  // Two stereo frames that include both ends of the 16-bit range, so clipping or a wrong sign
  // would show.
  std::vector<std::int16_t> first = {1, -1, 32767, -32768};
  std::vector<std::int16_t> second(2 * 1000, 0);
  for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<std::int16_t>(i * 7);
  {
    // The capture lives in this block only, so it is destroyed before read_back opens the path.
    std::string error;
    auto capture = WavCapture::open(path, error);
    ASSERT_NE(capture, nullptr) << error;
    capture->write(first);
    // An empty block must add nothing: 4 / 2 + 0 + 2000 / 2 gives the 1002 frames expected below.
    capture->write({});
    capture->write(second);
    EXPECT_EQ(capture->frames_written(), 1002);
    EXPECT_FALSE(capture->failed());
  }
  const ReadBack r = read_back(path);
  EXPECT_EQ(r.info.samplerate, 44100);
  EXPECT_EQ(r.info.channels, 2);
  EXPECT_EQ(r.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  ASSERT_EQ(r.info.frames, 1002);
  std::vector<std::int16_t> expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(r.samples, expected);
}

TEST(WavCaptureTest, TheFileIsCompleteBeforeItIsClosed) {
  testing::TempDir dir;
  const auto path = dir.path() / "open.wav";
  std::string error;
  auto capture = WavCapture::open(path, error);
  ASSERT_NE(capture, nullptr) << error;
  capture->write(std::vector<std::int16_t>(2 * 441, 5));
  // The capture is still alive here, so the frame count in the header must already be right after
  // a write.
  EXPECT_EQ(read_back(path).info.frames, 441);
}

TEST(WavCaptureTest, AnUnwritablePlaceGivesOneLineNamingTheFile) {
  testing::TempDir dir;
  // The first path is the folder itself, the second lies in a folder that does not exist.
  for (const auto& path : {dir.path(), dir.path() / "no-such-folder" / "out.wav"}) {
    std::string error;
    EXPECT_EQ(WavCapture::open(path, error), nullptr) << path;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vemko::host
