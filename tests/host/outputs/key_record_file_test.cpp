#include "host/outputs/key_record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_dir.h"

namespace vemko::host {
namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KeyRecordFileTest, EveryPieceIsWrittenWholeAndInOrder) {
  testing::TempDir dir;
  const auto path = dir.path() / "keys.rec";
  std::string error, expected = "# header\n";
  {
    auto file = KeyRecordFile::open(path, error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->write_now("# header\n"));
    for (int n = 0; n < 1000; ++n) {
      const std::string piece = "wait 0." + std::to_string(n) + "\nkey Enter\n";
      file->post(piece);
      expected += piece;
    }
    file->close();
    EXPECT_FALSE(file->failed()) << file->failure();
  }
  EXPECT_EQ(read_all(path), expected);
}

TEST(KeyRecordFileTest, AFileThatCannotBeOpenedOrWrittenSaysWhich) {
  testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(KeyRecordFile::open(dir.path() / "missing" / "keys.rec", error));
  EXPECT_EQ(error, "cannot write the key record " + (dir.path() / "missing" / "keys.rec").string());

  auto full = KeyRecordFile::open("/dev/full", error);
  ASSERT_TRUE(full) << error;
  EXPECT_FALSE(full->write_now("# header\n"));
  EXPECT_EQ(full->failure(), "cannot write the key record /dev/full: No space left on device");
}

// A disk that fills up part of the way through a piece: the file keeps the pieces before it, whole,
// and nothing after. In a process of its own, whose file size limit is the disk's room.
TEST(KeyRecordFileTest, AWriteThatFailsBehindLeavesTheWholePiecesBeforeIt) {
  testing::TempDir dir;
  const auto path = dir.path() / "keys.rec";
  const std::string header = "# header\n";           // 9 bytes
  const std::string piece = "wait 1.000\nkey Up\n";  // 18 bytes
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Room for the header, two pieces and half of the third.
    const rlimit limit{9 + 2 * 18 + 9, 9 + 2 * 18 + 9};
    if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    std::string error;
    auto file = KeyRecordFile::open(path, error);
    if (!file || !file->write_now(header)) _exit(3);
    for (int n = 0; n < 5; ++n) file->post(piece);
    file->close();
    _exit(file->failure() == "cannot write the key record " + path.string() + ": File too large"
              ? 0
              : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit, 3: no file, 4: not the failure's line";
  EXPECT_EQ(read_all(path), header + piece + piece);
}

}  // namespace
}  // namespace vemko::host
