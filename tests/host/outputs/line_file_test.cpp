#include "host/outputs/line_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "host/headless/key_recorder.h"
#include "support/temp_dir.h"

namespace vemko::host {
namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LineFileTest, EveryWriteGoesOutWholeAndInOrderAtOnceOrBehind) {
  for (const bool behind : {false, true}) {
    testing::TempDir dir;
    const auto path = dir.path() / "keys.rec";
    std::string expected = "# header\n";
    {
      LineFile file(path, "the key record", behind, &ends_a_recorded_key);
      ASSERT_TRUE(file.write_now("# header\n")) << file.failure();
      for (int n = 0; n < 1000; ++n) {
        const std::string piece = "wait 0." + std::to_string(n) + "\nkey Enter\n";
        file.write(piece);
        expected += piece;
      }
      file.close();
      EXPECT_TRUE(file.failure().empty()) << file.failure();
    }
    EXPECT_EQ(read_all(path), expected) << (behind ? "behind" : "at once");
  }
}

TEST(LineFileTest, AFileThatCannotBeOpenedOrWrittenSaysWhichAndWhy) {
  testing::TempDir dir;
  const auto missing = dir.path() / "missing" / "keys.rec";
  LineFile unopened(missing, "the key record", true);
  EXPECT_FALSE(unopened.ok());
  EXPECT_EQ(unopened.failure(),
            "cannot write the key record " + missing.string() + ": No such file or directory");

  LineFile full("/dev/full", "the trace file", true);
  ASSERT_TRUE(full.ok());
  EXPECT_FALSE(full.write_now("# header\n"));
  EXPECT_EQ(full.failure(), "cannot write the trace file /dev/full: No space left on device");
}

// A disk that fills up part of the way through a write: the file keeps the whole units before it,
// and nothing after. Written behind, what came since the last write goes out in one, several keys
// of a record together: each line is a unit of a trace, a key with its waits one of a record. In a
// process of its own, whose file size limit is the disk's room.
TEST(LineFileTest, AWriteThatFailsLeavesTheWholeUnitsBeforeIt) {
  const std::string header = "# header\n";           // 9 bytes
  const std::string piece = "wait 1.000\nkey Up\n";  // 18 bytes, its wait line 11
  struct Case {
    LineFile::UnitEnd unit_end;
    std::string kept;
  };
  // Room for the header, two pieces and the third one's wait line with one byte more.
  const rlim_t room = 9 + 2 * 18 + 12;
  for (const Case& c : {Case{&ends_a_recorded_key, header + piece + piece},
                        Case{nullptr, header + piece + piece + "wait 1.000\n"}}) {
    testing::TempDir dir;
    const auto path = dir.path() / "out.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{room, room};
      if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
      LineFile file(path, "the key record", true, c.unit_end);
      if (!file.write_now(header)) _exit(3);
      for (int n = 0; n < 5; ++n) file.write(piece);
      file.close();
      _exit(file.failure() == "cannot write the key record " + path.string() + ": File too large"
                ? 0
                : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit, 3: no file, 4: not the failure's line";
    EXPECT_EQ(read_all(path), c.kept) << (c.unit_end ? "keys" : "lines");
  }
}

}  // namespace
}  // namespace vemko::host
