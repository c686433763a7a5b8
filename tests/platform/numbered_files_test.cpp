#include "platform/numbered_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vemko::platform {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

class NumberedFilesTest : public ::testing::Test {
 protected:
  // Reads `count` bytes into a buffer that starts as 0xEE everywhere; nothing when refused (and
  // then the buffer must still be all 0xEE).
  std::optional<Bytes> read(int number, std::size_t count,
                            std::optional<std::int32_t> position = std::nullopt) {
    Bytes buffer(count, 0xEE);
    if (!files.read_bytes(number, buffer, position)) {
      EXPECT_EQ(buffer, Bytes(count, 0xEE)) << "a refused read wrote into its destination";
      return std::nullopt;
    }
    return buffer;
  }

  testing::TempDir root;
  NumberedFiles files{root.path()};
};

TEST_F(NumberedFilesTest, ATextFileIsReadFieldByFieldUnderItsName) {
  root.write("data/menus/menu.001", "3\r\n\"New game\"\r\n");
  ASSERT_TRUE(files.open("DATA\\MENUS\\MENU.001", 1, FileMode::kText));
  EXPECT_TRUE(files.is_open(1));
  EXPECT_EQ(files.length(1), 15);
  std::int16_t value = -1;
  ASSERT_TRUE(files.read_number(1, value));
  EXPECT_EQ(value, 3);
  std::string text = "old";
  ASSERT_TRUE(files.read_text(1, text));
  EXPECT_EQ(text, "New game");
  // At the end, reads fail and leave their targets as they were.
  EXPECT_FALSE(files.read_text(1, text));
  EXPECT_EQ(text, "New game");
  EXPECT_FALSE(files.read_number(1, value));
  EXPECT_EQ(value, 3);
  files.close(1);
  EXPECT_FALSE(files.is_open(1));
  EXPECT_FALSE(files.read_number(1, value));
}

TEST_F(NumberedFilesTest, ATextFileEndsAtItsCtrlZ) {
  // As a DOS editor saves it: the last item is followed by Ctrl+Z, and maybe by leftovers.
  root.write("data/menus/menu.002", std::string("1\r\nBack\r\n\x1A"
                                                "9\r\nGhost\r\n"));
  ASSERT_TRUE(files.open("data\\menus\\menu.002", 1, FileMode::kText));
  std::int16_t value = -1;
  ASSERT_TRUE(files.read_number(1, value));
  EXPECT_EQ(value, 1);
  std::string text;
  ASSERT_TRUE(files.read_text(1, text));
  EXPECT_EQ(text, "Back");
  EXPECT_FALSE(files.read_text(1, text));
  EXPECT_EQ(text, "Back");
  EXPECT_FALSE(files.read_number(1, value));
}

TEST_F(NumberedFilesTest, ANumberOutOfRangeLeavesItsTargetButIsUsedUp) {
  root.write("map", "40000 7");
  ASSERT_TRUE(files.open("map", 1, FileMode::kText));
  std::int16_t value = 55;
  EXPECT_FALSE(files.read_number(1, value));
  EXPECT_EQ(value, 55);
  ASSERT_TRUE(files.read_number(1, value));
  EXPECT_EQ(value, 7);
}

// Opening, in either mode, a file that is missing, cannot be created or cannot be written.
struct OpenCase {
  const char* name;
  const char* folder;      // made first, or nothing
  bool folder_locked;      // and then nothing can be created in it
  const char* unwritable;  // a file of the three bytes 1, 2, 3 made first and left read-only
  const char* dos_name;
  FileMode mode;
  bool opens;
  std::int32_t length;  // once open
  Bytes read;           // once open: what the first read of that many bytes gives
  const char* left;     // what is under the game's directory after the file is closed
  std::optional<std::uintmax_t> left_size;  // its size, or nothing when it is not there
};

const OpenCase kOpenCases[] = {
    {"TextModeIsRefusedForAMissingFileAndCreatesNothing",
     "data/menus",
     false,
     nullptr,
     "data\\menus\\menu.009",
     FileMode::kText,
     false,
     0,
     {},
     "data/menus/menu.009",
     std::nullopt},
    {"BinaryModeLeavesAMissingFileBehindEmpty", "data/images", false, nullptr,
     "data\\images\\Nothing.PAL", FileMode::kBinary, true, 0, Bytes(3, 0),  // all past the end
     "data/images/Nothing.PAL", 0},
    {"BinaryModeIsRefusedWhenTheFileCannotBeCreated",
     nullptr,
     false,
     nullptr,
     "nodir\\x.PAL",
     FileMode::kBinary,
     false,
     0,
     {},
     "nodir",
     std::nullopt},
    {"BinaryModeIsRefusedInADirectoryThatCannotBeWritten",
     "locked",
     true,
     nullptr,
     "LOCKED\\x.PAL",
     FileMode::kBinary,
     false,
     0,
     {},
     "locked/x.PAL",
     std::nullopt},
    {"AFileThatCannotBeWrittenIsOpenedForReading",
     nullptr,
     false,
     "ro.pal",
     "RO.PAL",
     FileMode::kBinary,
     true,
     3,
     {1, 2, 3},
     "ro.pal",
     3},
};

// A case is named by its name alone, in test names and messages.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class NumberedFilesOpenTest : public NumberedFilesTest,
                              public ::testing::WithParamInterface<OpenCase> {};

TEST_P(NumberedFilesOpenTest, OpensOrRefusesAndLeavesTheFileSystemSo) {
  const OpenCase& c = GetParam();
  const fs::path folder = c.folder ? root.path() / c.folder : fs::path();
  if (c.folder) fs::create_directories(folder);
  if (c.folder_locked) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const bool writable = std::ofstream(folder / "probe").good();
    if (writable) {
      fs::remove(folder / "probe");
      fs::permissions(folder, fs::perms::owner_all);
      GTEST_SKIP() << "permissions do not stop this user from writing";
    }
  }
  if (c.unwritable)
    fs::permissions(root.write(c.unwritable, "\x01\x02\x03"), fs::perms::owner_read);

  ASSERT_EQ(files.open(c.dos_name, 1, c.mode), c.opens);
  EXPECT_EQ(files.is_open(1), c.opens);
  if (c.opens) {
    EXPECT_EQ(files.length(1), c.length);
    EXPECT_EQ(read(1, c.read.size()), c.read);
  } else {
    EXPECT_FALSE(read(1, 2).has_value());
  }
  files.close(1);

  const fs::path left = root.path() / c.left;
  if (c.left_size) {
    ASSERT_TRUE(fs::is_regular_file(left));
    EXPECT_EQ(fs::file_size(left), *c.left_size);
  } else {
    EXPECT_FALSE(fs::exists(left));
  }
  if (c.folder_locked) fs::permissions(folder, fs::perms::owner_all);
  if (c.unwritable) fs::permissions(root.path() / c.unwritable, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(MissingOrUnwritable, NumberedFilesOpenTest,
                         ::testing::ValuesIn(kOpenCases),
                         [](const ::testing::TestParamInfo<OpenCase>& c) {
                           return std::string(c.param.name);
                         });

TEST_F(NumberedFilesTest, ANumberAlreadyOpenIsRefusedAndItsFileStaysOpen) {
  root.write("first.txt", "1,2\r\n");
  root.write("second.txt", "9\r\n");
  ASSERT_TRUE(files.open("first.txt", 1, FileMode::kText));
  std::int16_t value = 0;
  ASSERT_TRUE(files.read_number(1, value));
  EXPECT_FALSE(files.open("second.txt", 1, FileMode::kText));
  EXPECT_FALSE(files.open("third.pal", 1, FileMode::kBinary));
  EXPECT_FALSE(fs::exists(root.path() / "third.pal"));  // a refused open creates nothing
  ASSERT_TRUE(files.read_number(1, value));
  EXPECT_EQ(value, 2);  // still the first file, where it was
  ASSERT_TRUE(files.open("second.txt", 2, FileMode::kText));
  ASSERT_TRUE(files.read_number(2, value));
  EXPECT_EQ(value, 9);
}

TEST_F(NumberedFilesTest, RefusedNamesAndNumbers) {
  root.write("A.B.C", "1");
  root.write("ok.txt", "1");
  EXPECT_FALSE(files.open("A.B.C", 1, FileMode::kText));
  EXPECT_FALSE(files.open("A.B.C", 1, FileMode::kBinary));
  EXPECT_FALSE(files.open("X.Y.Z", 1, FileMode::kBinary));
  EXPECT_FALSE(fs::exists(root.path() / "X.Y.Z"));
  EXPECT_FALSE(files.open("..\\ok.txt", 1, FileMode::kText));
  for (const int number : {0, -1, 256}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(files.open("ok.txt", number, FileMode::kText));
    EXPECT_FALSE(files.is_open(number));
  }
  EXPECT_TRUE(files.open("ok.txt", 255, FileMode::kText));
  EXPECT_FALSE(files.is_open(1));
}

TEST_F(NumberedFilesTest, ReadBytesFromAPositionOrOnFromTheLastRead) {
  root.write("five.bin", "ABCDE");
  ASSERT_TRUE(files.open("five.bin", 1, FileMode::kBinary));
  EXPECT_EQ(files.length(1), 5);
  EXPECT_EQ(read(1, 2), (Bytes{'A', 'B'}));
  EXPECT_EQ(read(1, 2, 4), (Bytes{'D', 'E'}));  // position 4 is the fourth byte
  EXPECT_EQ(read(1, 3), Bytes(3, 0));           // on from there: past the end
  EXPECT_EQ(read(1, 4, 1), (Bytes{'A', 'B', 'C', 'D'}));
  EXPECT_EQ(read(1, 3), (Bytes{'E', 0, 0}));
  EXPECT_EQ(read(1, 2, 1000), Bytes(2, 0));
  EXPECT_EQ(read(1, 1, 5), (Bytes{'E'}));
  EXPECT_FALSE(read(1, 1, 0).has_value());
  EXPECT_FALSE(read(1, 1, -3).has_value());
  EXPECT_EQ(read(1, 1), Bytes(1, 0));  // the refused reads did not move the position
  EXPECT_EQ(files.length(1), 5);       // reading past the end does not grow the file
  files.close(1);
  EXPECT_EQ(fs::file_size(root.path() / "five.bin"), 5u);
}

TEST_F(NumberedFilesTest, EachModeHasItsOwnReads) {
  root.write("menu.txt", "5\r\n");
  root.write("pal.bin", "\x07");
  ASSERT_TRUE(files.open("menu.txt", 1, FileMode::kText));
  ASSERT_TRUE(files.open("pal.bin", 2, FileMode::kBinary));
  EXPECT_FALSE(read(1, 1).has_value());
  std::int16_t value = 33;
  std::string text = "kept";
  EXPECT_FALSE(files.read_number(2, value));
  EXPECT_FALSE(files.read_text(2, text));
  EXPECT_EQ(value, 33);
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(read(2, 1), Bytes{7});
  ASSERT_TRUE(files.read_number(1, value));  // the refused byte read took no field
  EXPECT_EQ(value, 5);
}

TEST_F(NumberedFilesTest, NumbersNotOpen) {
  std::int16_t value = 4;
  std::string text = "t";
  EXPECT_FALSE(read(3, 2).has_value());
  EXPECT_FALSE(files.read_number(3, value));
  EXPECT_FALSE(files.read_text(3, text));
  EXPECT_EQ(value, 4);
  EXPECT_EQ(text, "t");
  EXPECT_EQ(files.length(3), std::nullopt);
  files.close(3);  // does nothing
  files.close(0);
  EXPECT_FALSE(files.is_open(3));
}

TEST_F(NumberedFilesTest, ANumberClosedCanBeOpenedAgain) {
  root.write("a.bin", "a");
  root.write("b.bin", "b");
  ASSERT_TRUE(files.open("a.bin", 1, FileMode::kBinary));
  files.close(1);
  ASSERT_TRUE(files.open("B.BIN", 1, FileMode::kBinary));
  EXPECT_EQ(read(1, 1), Bytes{'b'});
}

}  // namespace
}  // namespace vemko::platform
