// The window's recorder never makes the game wait for its encoder: a picture that finds the queue
// full is dropped and counted, and every frame moment handed over is either in the file or
// counted as dropped.

#include "host/video_thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "hardware/clock.h"
#include "hardware/machine.h"
#include "support/temp_dir.h"

namespace vemko {
namespace {

namespace fs = std::filesystem;

// What a command printed on standard output; its words are plain paths.
std::string output_of(const std::string& command) {
  std::string text;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) text.append(buffer, n);
  return text;
}

TEST(VideoThreadTest, PicturesTheEncoderCannotTakeAreDroppedAndCountedAndNoMomentIsLost) {
  testing::TempDir dir;
  hw::VirtualClock clock(0.0);
  hw::Machine machine(clock);
  const fs::path path = dir.path() / "hurried.mp4";
  std::string error;
  auto thread = host::VideoThread::start(path, 30, 0.0, error);
  ASSERT_TRUE(thread) << error;
  // One frame moment a call, as fast as the loop goes: no encoder takes 1600 x 1200 pictures
  // that fast, so the queue fills and the pictures that find it full are dropped.
  constexpr int kFrames = 300;
  for (int n = 1; n <= kFrames; ++n) thread->frames_until(machine, (n + 0.5) / 30.0);
  EXPECT_EQ(thread->finish(), std::nullopt);
  EXPECT_GT(thread->dropped(), 0);
  EXPECT_LE(thread->dropped(), kFrames - static_cast<int>(host::VideoThread::kQueuedPictures));

  const std::string counted = output_of(
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
      "-of default=nw=1:nk=1 '" +
      path.string() + "'");
  ASSERT_FALSE(counted.empty()) << "ffprobe read nothing from " << path;
  // The moment 0 and the 300 after it were handed over.
  EXPECT_EQ(std::stoll(counted) + thread->dropped(), kFrames + 1) << counted;
}

}  // namespace
}  // namespace vemko
