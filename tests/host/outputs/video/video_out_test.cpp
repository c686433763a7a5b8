// --video-out in a headless run, read back with FFmpeg's own tools (ffprobe, ffmpeg): a key script
// from the logo to the closing screen gives one 4:3 video stream and one audio stream, as long
// as the WAV of the same run, whose frames at the shots' moments are the shots, enlarged (how fast
// it is written is bench/video_out.sh's). A .mkv keeps every pixel and every sample exactly. A name
// it cannot write is refused before the run, and a disk that fills up while it writes ends the run
// with one line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "hardware/clock.h"
#include "hardware/machine.h"
#include "host/outputs/video/video_recorder.h"
#include "host/outputs/video/video_thread.h"
#include "host/png_reader.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vemko {
namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(VEMKO_BINARY).parent_path();

// The display's rate, as the video's frames follow it by default.
constexpr double kDisplayHz = 70.086;

// The key script (tests/host/video_run.keys): logo to closing screen, its shots at these moments.
const fs::path kScript = fs::path(VEMKO_SOURCE_DIR) / "tests/host/video_run.keys";

struct Shot {
  const char* name;
  double moment_s;  // when the script takes it
};
constexpr Shot kShots[] = {{"title", 5}, {"menu", 7}, {"walk", 11}, {"closing", 17}};

// What a command printed on standard output; the command's words are plain paths and numbers.
std::string output_of(const std::string& command) {
  std::string text;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) text.append(buffer, n);
  return text;
}

std::string probe(const fs::path& video, const std::string& what) {
  return output_of("ffprobe -v error " + what + " -of default=nw=1:nk=1 '" + video.string() + "'");
}

double wav_seconds(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return -1;
  sf_close(file);
  return double(info.frames) / info.samplerate;
}

// Frames `first` to `first + count - 1` of the video, each as 8-bit RGB, width * height * 3
// bytes, one after the other.
std::string decoded_frames(const fs::path& video, std::int64_t first, std::int64_t count) {
  return output_of("ffmpeg -v error -i '" + video.string() + "' -vf 'select=between(n\\," +
                   std::to_string(first) + "\\," + std::to_string(first + count - 1) +
                   ")' -fps_mode passthrough -frames:v " + std::to_string(count) +
                   " -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
}

std::string decoded_frame(const fs::path& video, std::int64_t index) {
  return decoded_frames(video, index, 1);
}

// The mean difference, per colour component, between a decoded frame and a shot spread over it
// (each video pixel against the shot's pixel under its centre).
double mean_difference(const std::string& rgb, int width, int height,
                       const testing::StoredPng& shot) {
  if (rgb.size() != std::size_t(width) * height * 3 || shot.width == 0) return 1e9;
  double total = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t sy = std::uint32_t((y + 0.5) * shot.height / height);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t sx = std::uint32_t((x + 0.5) * shot.width / width);
      const auto& colour = shot.palette[shot.pixels[sy * shot.width + sx]];
      for (int c = 0; c < 3; ++c)
        total +=
            std::abs(int(std::uint8_t(rgb[(std::size_t(y) * width + x) * 3 + c])) - int(colour[c]));
    }
  }
  return total / (double(width) * height * 3);
}

class VideoOutNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_regular_file(kBuild / "game/Sprite.DAT"))
      GTEST_FAIL() << "the demo content is not built in " << kBuild;
  }
  testing::ProgramRun run(std::vector<std::string> more) {
    std::vector<std::string> args = {
        "--root", (kBuild / "game").string(), "--keys", kScript.string(), "--shots", "shots"};
    args.insert(args.end(), more.begin(), more.end());
    return testing::run_vemko(dir.path(), args);
  }
  testing::TempDir dir;
};

class VideoOutTest : public VideoOutNameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VideoOutTest, AScriptedRunIsAVideoOfItsPicturesAndSound) {
  const std::string name = std::string("run.") + GetParam();
  const auto start = std::chrono::steady_clock::now();
  const testing::ProgramRun result = run({"--video-out", name, "--audio-out", "run.wav"});
  const double took_s =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const fs::path video = dir.path() / name;

  EXPECT_EQ(probe(video, "-show_entries stream=codec_type"), "video\naudio\n");
  EXPECT_EQ(probe(video, "-select_streams v -show_entries stream=display_aspect_ratio"), "4:3\n");
  const int width = std::stoi(probe(video, "-select_streams v -show_entries stream=width"));
  const int height = std::stoi(probe(video, "-select_streams v -show_entries stream=height"));
  EXPECT_GE(height, 960);

  const std::int64_t frames = std::stoll(
      probe(video, "-select_streams v -count_packets -show_entries stream=nb_read_packets"));
  const double video_s = double(frames) / kDisplayHz;
  const double wav_s = wav_seconds(dir.path() / "run.wav");
  EXPECT_NEAR(video_s, wav_s, 1 / kDisplayHz);
  EXPECT_NEAR(wav_s, 20.0, 0.01);  // the script's waits
  // How fast it is written is bench/video_out.sh's to measure; here only said.
  std::cout << name << ": " << video_s << " s of video written in " << took_s << " s\n";

  // The audio stream ends with the WAV too, give or take the codec's own delay and padding (two
  // of its frames).
  const std::string packets =
      probe(video, "-select_streams a -show_entries packet=pts_time,duration_time");
  const std::size_t last = packets.rfind('\n', packets.size() - 2);
  ASSERT_NE(last, std::string::npos) << "no audio packets";
  const double last_pts = std::stod(packets.substr(packets.rfind('\n', last - 1) + 1));
  const double last_duration = std::stod(packets.substr(last + 1));
  EXPECT_NEAR(last_pts + last_duration, wav_s, 0.05);

  // At each shot's moment the frame is the shot, enlarged, within what the codec loses; and
  // far from any other shot, so a frame out of place would show.
  std::vector<testing::StoredPng> shots;
  for (const Shot& shot : kShots) {
    auto png = testing::read_png(dir.path() / "shots" / (std::string(shot.name) + ".png"));
    ASSERT_TRUE(png) << shot.name;
    shots.push_back(*png);
  }
  for (std::size_t i = 0; i < std::size(kShots); ++i) {
    const auto index = std::int64_t(std::ceil(kShots[i].moment_s * kDisplayHz));
    const std::string rgb = decoded_frame(video, index);
    const double own = mean_difference(rgb, width, height, shots[i]);
    EXPECT_LT(own, 6.0) << kShots[i].name;
    // The figure itself, for the README's quality row.
    std::cout << GetParam() << ", " << kShots[i].name << ": mean difference " << own << " of 255\n";
    for (std::size_t j = 0; j < shots.size(); ++j) {
      if (j == i || shots[j].width != shots[i].width) continue;
      EXPECT_GT(mean_difference(rgb, width, height, shots[j]), 3 * own)
          << kShots[i].name << " against " << kShots[j].name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, VideoOutTest, ::testing::Values("mp4", "webm"));

// The pixels of a decoded frame (8-bit RGB, width * height * 3 bytes) that are not the colour of
// the display pixel under their centre, the display `w` x `h` filling the whole frame; the
// display's colour of a pixel is `colour(x, y)`.
template <typename Colour>
std::int64_t pixels_not_shown(const std::string& rgb, int width, int height, std::uint32_t w,
                              std::uint32_t h, Colour colour) {
  if (rgb.size() != std::size_t(width) * height * 3) return -1;
  std::int64_t wrong = 0;
  for (int y = 0; y < height; ++y) {
    const auto sy = std::uint32_t((2 * std::uint64_t(y) + 1) * h / (2 * std::uint64_t(height)));
    for (int x = 0; x < width; ++x) {
      const auto sx = std::uint32_t((2 * std::uint64_t(x) + 1) * w / (2 * std::uint64_t(width)));
      const std::array<std::uint8_t, 3> want = colour(sx, sy);
      const char* got = rgb.data() + (std::size_t(y) * width + x) * 3;
      wrong += std::uint8_t(got[0]) != want[0] || std::uint8_t(got[1]) != want[1] ||
               std::uint8_t(got[2]) != want[2];
    }
  }
  return wrong;
}

// Every frame of a video as it was written (no frame repeated or left out), 8-bit RGB.
std::string every_frame(const fs::path& video) {
  return output_of("ffmpeg -v error -i '" + video.string() +
                   "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 - 2>/dev/null");
}

// The sound of a video as 16-bit interleaved samples.
std::vector<std::int16_t> decoded_sound(const fs::path& video) {
  const std::string bytes = output_of("ffmpeg -v error -i '" + video.string() +
                                      "' -vn -f s16le -acodec pcm_s16le - 2>/dev/null");
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Where two runs of samples first differ, said for a failure; empty when they are the same.
std::string sound_difference(const std::vector<std::int16_t>& got,
                             const std::vector<std::int16_t>& want) {
  const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  if (g == got.end() && w == want.end()) return "";
  return std::to_string(got.size()) + " samples against " + std::to_string(want.size()) +
         ", first different at " + std::to_string(g - got.begin());
}

std::vector<std::int16_t> wav_samples(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<std::int16_t> samples(std::size_t(info.frames) * info.channels);
  samples.resize(std::size_t(sf_read_short(file, samples.data(), sf_count_t(samples.size()))));
  sf_close(file);
  return samples;
}

// Pictures of every palette colour, in both modes' sizes, with the palette changed between them,
// and sound of every kind of sample (noise over the whole range, silence, the extremes), given to
// the recorder as the window's thread gives them: each frame read back is its picture exactly,
// and the sound is its samples exactly.
TEST(VideoOutLosslessTest, EveryPaletteColourAndEverySampleIsReadBackAsItWasGiven) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "kept.mkv";
  std::string error;
  auto recorder = host::VideoRecorder::open(path, 30, error);
  ASSERT_TRUE(recorder) << error;

  std::vector<host::IndexedFrame> frames;
  for (const int variant : {0, 1, 2, 3}) {
    host::IndexedFrame frame;
    const bool text = variant == 2;
    frame.width = text ? 720 : 320;
    frame.height = text ? 400 : 200;
    frame.palette_size = text ? 16 : 256;
    // Distinct colours, the red, green and blue of each index all different from its neighbours.
    for (int i = 0; i < 256; ++i)
      frame.palette[i] = {std::uint8_t(i ^ (variant * 85)), std::uint8_t(255 - i),
                          std::uint8_t((i * 37 + variant * 11) & 255)};
    frame.pixels.resize(std::size_t(frame.width) * frame.height);
    // Every index in every row, shifted from row to row, so that neighbours always differ.
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        frame.pixels[std::size_t(y) * frame.width + x] =
            std::uint8_t((x + 3 * y + variant * 5) % frame.palette_size);
    frames.push_back(frame);
  }
  std::vector<std::int16_t> sound;
  std::uint32_t seed = 12345;
  for (int n = 0; n < 44100 * 2; ++n) {
    seed = seed * 1664525u + 1013904223u;
    const int part = n / 22050;  // noise, silence, the extremes, a slow ramp
    sound.push_back(part == 0   ? std::int16_t(seed >> 16)
                    : part == 1 ? std::int16_t(0)
                    : part == 2 ? std::int16_t(n % 2 ? 32767 : -32768)
                                : std::int16_t(n - 3 * 22050 - 16000));
  }
  // Two frames of each picture, the sound in blocks of the window's size between them.
  // Whole left, right frames in each block; the last block takes the rest.
  const std::size_t block = sound.size() / (2 * frames.size()) / 2 * 2;
  for (std::size_t n = 0; n < 2 * frames.size(); ++n) {
    recorder->picture(frames[n / 2], std::int64_t(n));
    recorder->audio(std::span(sound).subspan(
        n * block, n + 1 == 2 * frames.size() ? sound.size() - n * block : block));
  }
  ASSERT_EQ(recorder->finish(), std::nullopt);

  EXPECT_EQ(probe(path, "-select_streams v -show_entries stream=display_aspect_ratio"), "4:3\n");
  const std::string decoded = every_frame(path);
  const std::size_t frame_bytes = std::size_t(host::kVideoWidth) * host::kVideoHeight * 3;
  ASSERT_EQ(decoded.size(), 2 * frames.size() * frame_bytes);
  for (std::size_t n = 0; n < 2 * frames.size(); ++n) {
    const host::IndexedFrame& frame = frames[n / 2];
    EXPECT_EQ(pixels_not_shown(decoded.substr(n * frame_bytes, frame_bytes), host::kVideoWidth,
                               host::kVideoHeight, frame.width, frame.height,
                               [&frame](std::uint32_t x, std::uint32_t y) {
                                 return frame.palette[frame.pixels[y * frame.width + x]];
                               }),
              0)
        << "frame " << n;
  }
  EXPECT_EQ(sound_difference(decoded_sound(path), sound), "");
}

// A key script's run from the logo to the closing screen as a .mkv: the frames at the shots'
// moments are the shots exactly, and the sound is the --audio-out WAV of the same run, sample for
// sample.
TEST_F(VideoOutNameTest, ALosslessVideoHoldsTheShotsAndTheWavExactly) {
  const testing::ProgramRun result = run({"--video-out", "run.mkv", "--audio-out", "run.wav"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const fs::path video = dir.path() / "run.mkv";
  EXPECT_EQ(probe(video, "-select_streams v -show_entries stream=display_aspect_ratio"), "4:3\n");
  EXPECT_EQ(probe(video, "-select_streams a -show_entries stream=codec_name"), "flac\n");
  const int width = std::stoi(probe(video, "-select_streams v -show_entries stream=width"));
  const int height = std::stoi(probe(video, "-select_streams v -show_entries stream=height"));

  std::string select;
  for (const Shot& shot : kShots)
    select += (select.empty() ? "" : "+") + std::string("eq(n\\,") +
              std::to_string(std::int64_t(std::ceil(shot.moment_s * kDisplayHz))) + ")";
  const std::string rgb =
      output_of("ffmpeg -v error -i '" + video.string() + "' -vf 'select=" + select +
                "' -fps_mode passthrough -f rawvideo -pix_fmt rgb24 - "
                "2>/dev/null");
  const std::size_t frame_bytes = std::size_t(width) * height * 3;
  ASSERT_EQ(rgb.size(), std::size(kShots) * frame_bytes);
  for (std::size_t i = 0; i < std::size(kShots); ++i) {
    const auto png =
        testing::read_png(dir.path() / "shots" / (std::string(kShots[i].name) + ".png"));
    ASSERT_TRUE(png) << kShots[i].name;
    EXPECT_EQ(pixels_not_shown(rgb.substr(i * frame_bytes, frame_bytes), width, height, png->width,
                               png->height,
                               [&png](std::uint32_t x, std::uint32_t y) {
                                 return png->palette[png->pixels[y * png->width + x]];
                               }),
              0)
        << kShots[i].name;
  }
  const std::vector<std::int16_t> wav = wav_samples(dir.path() / "run.wav");
  ASSERT_FALSE(wav.empty());
  EXPECT_EQ(sound_difference(decoded_sound(video), wav), "");
}

// The logo left alone for half a minute shakes, one displacement a display frame: at 30 frames a
// second, the video has a frame for every moment of the long wait (the logo, as it stands) and of
// the shake, where each frame moves, and the frame at a shot's moment is that shot.
TEST_F(VideoOutNameTest, ALongWaitAndTheShakeHaveAFrameForEveryMoment) {
  dir.write("shake.keys",
            "wait 1\nshot logo\nwait 30.5\nshot shaken\nwait 0.5\nkey Enter\nwait 0.5\n");
  const testing::ProgramRun result = testing::run_vemko(
      dir.path(), {"--root", (kBuild / "game").string(), "--keys", "shake.keys", "--shots", "shots",
                   "--video-out", "shake.mp4", "--video-fps", "30"});
  ASSERT_EQ(result.status, 2) << result.err;  // the script ends at the title, waiting for a key
  const fs::path video = dir.path() / "shake.mp4";
  EXPECT_EQ(probe(video, "-select_streams v -show_entries stream=avg_frame_rate"), "30/1\n");
  const std::int64_t frames = std::stoll(
      probe(video, "-select_streams v -count_packets -show_entries stream=nb_read_packets"));
  EXPECT_EQ(frames, 32 * 30 + 15);  // 32.5 s of the script's waits

  const auto logo = testing::read_png(dir.path() / "shots/logo.png");
  const auto shaken = testing::read_png(dir.path() / "shots/shaken.png");
  ASSERT_TRUE(logo && shaken);
  ASSERT_NE(logo->pixels, shaken->pixels) << "the logo did not shake";
  const int width = std::stoi(probe(video, "-select_streams v -show_entries stream=width"));
  const int height = std::stoi(probe(video, "-select_streams v -show_entries stream=height"));
  for (const double moment : {1.0, 15.0, 29.0})
    EXPECT_LT(
        mean_difference(decoded_frame(video, std::int64_t(moment * 30)), width, height, *logo), 6.0)
        << "at " << moment << " s";
  // The frame at the shot's moment, and the frames after it, each showing the picture moved
  // again.
  const std::size_t frame_bytes = std::size_t(width) * height * 3;
  const std::string shake = decoded_frames(video, 31 * 30 + 15, 9);
  ASSERT_EQ(shake.size(), 9 * frame_bytes);
  EXPECT_LT(mean_difference(shake.substr(0, frame_bytes), width, height, *shaken), 6.0);
  int moved = 0;
  for (std::size_t n = 1; n < 9; ++n)
    moved +=
        shake.compare(n * frame_bytes, frame_bytes, shake, (n - 1) * frame_bytes, frame_bytes) != 0;
  EXPECT_GE(moved, 6);
}

// One line on standard error, naming the file.
void expect_one_line_naming(const testing::ProgramRun& result, const std::string& name) {
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_NE(result.err.find(name), std::string::npos) << result.err;
}

TEST_F(VideoOutNameTest, ANameOfNoKnownKindIsRefusedBeforeTheRun) {
  for (const char* name : {"run.avi", "run", "run.mp4.txt"}) {
    const testing::ProgramRun result = run({"--video-out", name});
    EXPECT_EQ(result.status, 2) << name;
    expect_one_line_naming(result, name);
    EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    EXPECT_FALSE(fs::exists(dir.path() / "shots/title.png")) << name << ": the run went ahead";
  }
}

// Keys take no time in a headless run: a script of keys alone makes no picture and no sound.
// Such a file is no video and no recording: each is removed, with one line, and status 1.
TEST_F(VideoOutNameTest, ARunThatTookNoTimeLeavesNoFileAndSaysSo) {
  dir.write("keys_only.keys", "key Enter Enter\nshot title\nkey Enter Esc Esc Enter\n");
  const struct {
    std::vector<std::string> options;
    const char* name;
  } kCases[] = {
      {{"--video-out", "still.mp4"}, "still.mp4"},
      {{"--video-out", "still.webm"}, "still.webm"},
      {{"--video-out", "still.mkv"}, "still.mkv"},
      {{"--audio-out", "still.wav"}, "still.wav"},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {
        "--root", (kBuild / "game").string(), "--keys", "keys_only.keys", "--shots", "shots"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const testing::ProgramRun result = testing::run_vemko(dir.path(), args);
    EXPECT_EQ(result.status, 1) << c.name << ": " << result.err;
    expect_one_line_naming(result, c.name);
    EXPECT_FALSE(fs::exists(dir.path() / c.name)) << c.name;
    EXPECT_TRUE(fs::exists(dir.path() / "shots/title.png")) << c.name;
  }
}

TEST_F(VideoOutNameTest, ADiskThatIsFullFromTheStartEndsTheRunWithOneLine) {
  for (const char* name : {"full.mp4", "full.webm", "full.mkv"}) {
    fs::create_symlink("/dev/full", dir.path() / name);
    const testing::ProgramRun result = run({"--video-out", name});
    EXPECT_NE(result.status, 0) << name;
    expect_one_line_naming(result, name);
  }
}

// A disk that fills up part of the way through: the run ends at its next check point, with one
// line, and the file holds what was written whole before, which plays to its end without an error.
TEST_F(VideoOutNameTest, ADiskThatFillsUpLeavesTheVideoWrittenSoFarPlayable) {
  const fs::path small = dir.path() / "small";
  fs::create_directory(small);
  if (geteuid() != 0 ||
      std::system(
          ("mount -t tmpfs -o size=1m tmpfs '" + small.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "mounting a small file system needs root";
  for (const char* kind : {"mp4", "webm"}) {
    const std::string name = (small / (std::string("run.") + kind)).string();
    const testing::ProgramRun result = run({"--video-out", name});
    EXPECT_EQ(result.status, 1) << name;
    expect_one_line_naming(result, name);
    EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    const std::int64_t frames = std::stoll(
        "0" + probe(name, "-select_streams v -count_packets -show_entries stream=nb_read_packets"));
    EXPECT_GT(frames, 2 * kDisplayHz) << name << ": less than two seconds were kept";
    EXPECT_EQ(output_of("ffmpeg -v error -i '" + name + "' -f null - 2>&1"), "") << name;
    fs::remove(name);
  }
  EXPECT_EQ(std::system(("umount '" + small.string() + "'").c_str()), 0);
}

// The window's recorder never makes the game wait for its encoder: a picture that finds the queue
// full is dropped and counted, and every frame moment handed over is either in the file or
// counted as dropped. The file is a pipe that is only read once every moment has been handed over,
// as a disk far slower than the game would be: the encoder stops at its first write that does not
// fit, whatever the speed of this machine, and the queue fills behind it.
TEST(VideoThreadTest, PicturesTheEncoderCannotTakeAreDroppedAndCountedAndNoMomentIsLost) {
  testing::TempDir dir;
  hw::VirtualClock clock(0.0);
  hw::Machine machine(clock);
  // Noise in every pixel and every colour, so that each key frame is far larger than the pipe.
  machine.vga().set_mode(hw::Vga::Mode::kGraphics320x200);
  std::uint32_t seed = 2027;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return std::uint8_t(seed >> 24);
  };
  machine.ports().out(hw::kDacWriteIndexPort, 0);
  for (int n = 0; n < 3 * 256; ++n) machine.ports().out(hw::kDacDataPort, next() & 63);
  for (std::uint32_t at = 0; at < 320 * 200; ++at)
    machine.memory().write8(hw::kGraphicsMemory + at, next());

  const fs::path pipe = dir.path() / "slow.mkv";
  const fs::path copy = dir.path() / "hurried.mkv";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
  std::promise<void> handed_over;
  // The reader: opens the pipe (the recorder's open waits for it), keeps it as small as a pipe
  // can be, and copies it out only after the last moment was handed over.
  std::thread reader([&pipe, &copy, all = handed_over.get_future()]() mutable {
    const int in = open(pipe.c_str(), O_RDONLY);
    if (in < 0) return;
    fcntl(in, F_SETPIPE_SZ, 4096);
    all.wait();
    std::ofstream out(copy, std::ios::binary);
    char buffer[65536];
    for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0;) out.write(buffer, n);
    close(in);
  });
  std::string error;
  auto thread = host::VideoThread::start(pipe, 30, 0.0, error);
  if (!thread) {
    handed_over.set_value();
    const int unblock = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) close(unblock);
    reader.join();
    FAIL() << error;
  }
  constexpr int kFrames = 300;
  const host::DisplayCopy display = host::copy_display(machine);
  for (int n = 1; n <= kFrames; ++n) thread->frames_until(display, (n + 0.5) / 30.0);
  const std::int64_t dropped = thread->dropped();
  handed_over.set_value();
  EXPECT_EQ(thread->finish(), std::nullopt);
  reader.join();
  EXPECT_GT(dropped, 0);
  EXPECT_LE(dropped, kFrames - static_cast<int>(host::VideoThread::kQueuedPictures));

  const std::string counted = output_of(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
      "-of default=nw=1:nk=1 '" +
      copy.string() + "'");
  ASSERT_FALSE(counted.empty()) << "ffprobe read nothing from " << copy;
  // The moment 0 and the 300 after it were handed over.
  EXPECT_EQ(std::stoll(counted) + dropped, kFrames + 1) << counted;
}

}  // namespace
}  // namespace vemko
