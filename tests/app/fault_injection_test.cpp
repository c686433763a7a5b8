// The built program when the machine around it fails: a full disk, a folder it may not write, a
// signal that ends it, a disc file cut short while it plays. An output that cannot be written ends
// the run with one line naming the file and the system's reason, and status 1, what it held before
// still whole; a signal ends the run as a closed window does, every output complete, with status
// 128 + the signal's number. scripts/fault_injection.sh runs these cases alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vemko {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_vemko;
using namespace std::chrono_literals;

// To the closing screen, a while there (its shake writes the display's ports), a shot, the end.
constexpr const char* kLongToTheEnd =
    "key Enter Enter Enter Esc Esc\nwait 40\nshot closing\nkey Enter\n";
constexpr const char* kRecordHeader =
    "# Keys typed in the window; replay with: vemko --keys FILE\n";

// Every line of the trace is a whole trace line, and there is at least one.
void expect_whole_trace(const fs::path& path) {
  const std::string text = read_file(path);
  ASSERT_FALSE(text.empty()) << path;
  EXPECT_EQ(text.back(), '\n') << path;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    const bool known = (line.rfind("out ", 0) == 0 && line.size() == 11) ||
                       (line.rfind("in  ", 0) == 0 && line.size() == 11) ||
                       line.rfind("mscdex ", 0) == 0;
    ASSERT_TRUE(known) << path << " at byte " << at << ": " << line;
    at = end + 1;
  }
}

std::uint32_t little_endian_32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The WAV's header tells the truth: the RIFF chunk is the file, its data chunk runs to the end,
// whole 16-bit stereo frames, at least one.
void expect_true_wav(const fs::path& path) {
  const std::string bytes = read_file(path);
  ASSERT_GE(bytes.size(), 44u) << path;
  ASSERT_EQ(bytes.substr(0, 4), "RIFF") << path;
  EXPECT_EQ(little_endian_32(bytes, 4), bytes.size() - 8) << path;
  std::size_t chunk = 12;
  while (chunk + 8 <= bytes.size() && bytes.substr(chunk, 4) != "data")
    chunk += 8 + little_endian_32(bytes, chunk + 4);
  ASSERT_LE(chunk + 8, bytes.size()) << path << " has no data chunk";
  const std::uint32_t data_bytes = little_endian_32(bytes, chunk + 4);
  EXPECT_EQ(data_bytes, bytes.size() - chunk - 8) << path;
  EXPECT_EQ(data_bytes % 4, 0u) << path;
  EXPECT_GT(data_bytes, 0u) << path;
}

// A picture that could not be written whole is not there at all.
void expect_nothing_left(const fs::path& path) { EXPECT_FALSE(fs::exists(path)) << path; }

TEST(FaultInjectionTest, AnOutputThatFillsTheDiskEndsTheRunWithItsNameAndTheReason) {
  struct Case {
    std::vector<std::string> args;
    std::optional<rlim_t> room;  // the disk's room, when it is not /dev/full's none
    std::string said;
    void (*check)(const fs::path&);  // what was written before, when there was room for some
    const char* file;
  };
  const Case cases[] = {
      {{"--trace", "/dev/full"},
       {},
       "cannot write the trace file /dev/full: No space left on device",
       nullptr,
       ""},
      {{"--trace", "trace.txt"},
       100000,
       "cannot write the trace file trace.txt: File too large",
       expect_whole_trace,
       "trace.txt"},
      {{"--audio-out", "audio.wav"},
       1000000,
       "cannot write the audio output audio.wav: File too large",
       expect_true_wav,
       "audio.wav"},
      {{"--shots", "shots"},
       1000,
       "cannot write the screenshot shots/closing.png: File too large",
       expect_nothing_left,
       "shots/closing.png"},
  };
  for (const Case& c : cases) {
    const std::string named = ::testing::PrintToString(c.args);
    testing::TempDir dir;
    dir.write("play.keys", kLongToTheEnd);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--keys", "play.keys"});
    const auto run = run_vemko(dir.path(), args, {.file_size_limit = c.room});
    EXPECT_EQ(run.status, 1) << named << ": " << run.err;
    EXPECT_EQ(run.err, "vemko: " + c.said + "\n") << named;
    if (c.check) c.check(dir.path() / c.file);
  }
}

// A trace cut back after a failed write keeps every whole line that fitted: it is the trace the
// same run writes with room to spare, up to the last line end within the room. The rooms cut in
// the first buffer's worth, just past the second's start, and deep into it.
TEST(FaultInjectionTest, ATraceCutBackKeepsEverythingWrittenBeforeTheFailure) {
  testing::TempDir dir;
  dir.write("play.keys", kLongToTheEnd);
  const auto full_run = run_vemko(dir.path(), {"--keys", "play.keys", "--trace", "full.txt"});
  ASSERT_EQ(full_run.status, 0) << full_run.err;
  const std::string full = read_file(dir.path() / "full.txt");
  for (const rlim_t room : {rlim_t{1000}, rlim_t{65536 + 5}, rlim_t{100000}, rlim_t{117003}}) {
    ASSERT_GT(full.size(), room) << "the run's trace is too short to fill " << room;
    const std::size_t kept = full.rfind('\n', room - 1) + 1;
    const fs::path cut = dir.path() / ("cut" + std::to_string(room) + ".txt");
    const auto run = run_vemko(dir.path(), {"--keys", "play.keys", "--trace", cut.string()},
                               {.file_size_limit = room});
    EXPECT_EQ(run.status, 1) << room << ": " << run.err;
    const std::string text = read_file(cut);
    EXPECT_EQ(text.size(), kept) << "room " << room;
    EXPECT_TRUE(text == full.substr(0, text.size()))
        << "room " << room << ": the kept trace is not the start of the whole one";
  }
}

TEST(FaultInjectionTest, AFolderThatCannotBeWrittenIsNamedWithTheReason) {
  testing::TempDir dir;
  dir.write("play.keys", kLongToTheEnd);
  fs::create_directories(dir.path() / "locked");
  fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // The superuser writes anywhere on a disk: a folder of the kernel's is shut even to it.
  fs::path locked = dir.path() / "locked";
  if (std::FILE* probe = std::fopen((locked / "probe").c_str(), "w")) {
    std::fclose(probe);
    locked = "/sys";
  }
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {{"--shots", locked.string()},
       1,
       "cannot write the screenshot " + (locked / "closing.png").string() + ": Permission denied"},
      {{"--trace", (locked / "trace.txt").string()},
       2,
       "cannot write the trace file " + (locked / "trace.txt").string() + ": Permission denied"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--keys", "play.keys"});
    const auto run = run_vemko(dir.path(), args);
    EXPECT_EQ(run.status, c.status) << c.said << ": " << run.err;
    EXPECT_EQ(run.err, "vemko: " + c.said + "\n");
  }
  fs::permissions(dir.path() / "locked", fs::perms::owner_all);
}

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

TEST(FaultInjectionTest, EachEndSignalEndsAHeadlessRunPromptlyWithEveryOutputWhole) {
  // An hour's wait with its sound captured takes the machine many seconds to play through: the
  // signal ends it in the middle.
  for (const int signal : kEndSignals) {
    testing::TempDir dir;
    dir.write("play.keys", "wait 3600\n");
    const auto run = run_vemko(
        dir.path(), {"--keys", "play.keys", "--trace", "trace.txt", "--audio-out", "audio.wav"},
        {.time_limit = 700ms, .limit_signal = signal});
    EXPECT_EQ(run.status, 128 + signal) << strsignal(signal) << ": " << run.err;
    EXPECT_EQ(run.err, "") << strsignal(signal);
    ASSERT_TRUE(run.signal_to_end) << strsignal(signal) << ": the run ended before the signal";
    EXPECT_LT(*run.signal_to_end, 1000ms) << strsignal(signal);
    expect_whole_trace(dir.path() / "trace.txt");
    expect_true_wav(dir.path() / "audio.wav");
  }
}

TEST(FaultInjectionTest, EachEndSignalEndsAWindowRunWithEveryOutputWhole) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  for (const int signal : kEndSignals) {
    testing::TempDir dir;
    const auto run = run_vemko(
        dir.path(),
        {"--scale", "1", "--trace", "trace.txt", "--record", "keys.rec", "--audio-out",
         "audio.wav"},
        {.set = {{"SDL_AUDIODRIVER", "dummy"}}, .time_limit = 1500ms, .limit_signal = signal});
    EXPECT_EQ(run.status, 128 + signal) << strsignal(signal) << ": " << run.err;
    ASSERT_TRUE(run.signal_to_end) << strsignal(signal) << ": the run ended before the signal";
    EXPECT_LT(*run.signal_to_end, 1000ms) << strsignal(signal);
    expect_whole_trace(dir.path() / "trace.txt");
    expect_true_wav(dir.path() / "audio.wav");
    EXPECT_EQ(read_file(dir.path() / "keys.rec"), kRecordHeader) << strsignal(signal);
  }
}

TEST(FaultInjectionTest, AKeyRecordOnAFullDiskEndsTheWindowRunWithItsNameAndTheReason) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  testing::TempDir dir;
  const auto run = run_vemko(dir.path(), {"--scale", "1", "--record", "/dev/full"},
                             {.set = {{"SDL_AUDIODRIVER", "dummy"}}, .time_limit = 5s});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "vemko: cannot write the key record /dev/full: No space left on device\n");
}

// The window writes its --audio-out off the thread that holds the machine: a write that fails
// there still ends the run with the file's name and the reason, the file a true WAV of what fitted.
TEST(FaultInjectionTest, AnAudioOutputThatFillsTheDiskEndsTheWindowRunWithItsNameAndTheReason) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  testing::TempDir dir;
  // 1 MB: about 6 s of the window's sound.
  const auto run = run_vemko(
      dir.path(), {"--scale", "1", "--audio-out", "audio.wav"},
      {.set = {{"SDL_AUDIODRIVER", "dummy"}}, .time_limit = 20s, .file_size_limit = 1000000});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string said = "vemko: cannot write the audio output audio.wav: File too large\n";
  ASSERT_GE(run.err.size(), said.size()) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - said.size()), said) << run.err;
  expect_true_wav(dir.path() / "audio.wav");
}

TEST(FaultInjectionTest, ADiscFileCutShortWhileItPlaysIsSaidOnceAndTheGameGoesOn) {
  testing::TempDir dir;
  // Two minutes of two tracks; the new game plays the first.
  constexpr std::uintmax_t kSectorBytes = 2352, kSectorsPerMinute = 75 * 60;
  dir.write("disc.bin", std::string(2 * kSectorsPerMinute * kSectorBytes, '\x55'));
  dir.write("disc.cue",
            "FILE \"disc.bin\" BINARY\n"
            "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n    INDEX 01 01:00:00\n");
  dir.write("play.keys", "key Enter Enter Enter Enter\nwait 3600\n");
  // Once the capture holds a few seconds of the music, the file loses all after its 40th second:
  // the drive comes to that moment well after the cut, as fast as the run goes.
  std::thread cutter([&dir] {
    const auto capture = dir.path() / "audio.wav";
    const auto give_up = std::chrono::steady_clock::now() + 1s;
    const auto held = [&capture] {
      std::error_code ec;
      const auto bytes = fs::file_size(capture, ec);
      return ec ? 0 : bytes;
    };
    while (held() < 5 * 44100 * 4 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(1ms);
    fs::resize_file(dir.path() / "disc.bin", 40 * 75 * kSectorBytes);
  });
  const auto run =
      run_vemko(dir.path(), {"--keys", "play.keys", "--cd", "disc.cue", "--audio-out", "audio.wav"},
                {.time_limit = 1500ms});
  cutter.join();
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("\"disc.bin\" no longer holds sector"), std::string::npos) << run.err;
  expect_true_wav(dir.path() / "audio.wav");
}

}  // namespace
}  // namespace vemko
