/*
 * Tests how resolve_dos_path turns a DOS-style name into a host path below a root directory, or
 * into nullopt when it refuses. Each test lays out real files in a temporary root, then asks
 * through existing, for a file that must be there, or to_create, for one that may be new. The
 * cases cover matching without regard to case, names that are refused outright, and symbolic links
 * that lead outside the root.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vemko::platform {
namespace {

namespace fs = std::filesystem;

class DosPathTest : public ::testing::Test {
 protected:
  std::optional<fs::path> existing(std::string_view name) {
    return resolve_dos_path(root.path(), name, PathUse::kExisting);
  }
  std::optional<fs::path> to_create(std::string_view name) {
    return resolve_dos_path(root.path(), name, PathUse::kCreate);
  }
  testing::TempDir root;
};

TEST_F(DosPathTest, EveryPartIsMatchedWithoutRegardToCase) {
  // root.write gives the path as spelled on disk, so these comparisons also require the result to
  // carry that spelling and not the caller's.
  const auto file = root.write("data/images/credits.IMG", "x");
  EXPECT_EQ(existing("DATA\\IMAGES\\Credits.img"), file);
  EXPECT_EQ(existing("data/images/CREDITS.IMG"), file);
  EXPECT_EQ(to_create("Data\\Images\\credits.img"), file);
}

TEST_F(DosPathTest, TheExactSpellingWinsWhenSeveralEntriesMatch) {
  // These are three separate files only where the file system tells upper from lower case.
  const auto upper = root.write("MENU.IMG", "1");
  const auto mixed = root.write("Menu.img", "2");
  const auto lower = root.write("menu.img", "3");
  EXPECT_EQ(existing("MENU.IMG"), upper);
  EXPECT_EQ(existing("Menu.img"), mixed);
  EXPECT_EQ(existing("menu.img"), lower);
  // No exact spelling: one of them, and the same one every time.
  const auto any = existing("mEnU.iMg");
  ASSERT_TRUE(any.has_value());
  EXPECT_TRUE(*any == upper || *any == mixed || *any == lower);
  EXPECT_EQ(existing("mEnU.iMg"), any);
}

TEST_F(DosPathTest, DirectoriesAndFilesAreNotMistakenForEachOther) {
  root.write("maps/map00", "1");
  // The name map00 now stands for a directory in the root and for a file inside maps, so the kind
  // of entry decides each answer.
  fs::create_directories(root.path() / "map00");
  EXPECT_EQ(existing("MAP00"), std::nullopt);           // a directory is no file
  EXPECT_EQ(to_create("MAP00"), std::nullopt);          // and no file can be made in its place
  EXPECT_EQ(existing("maps\\map00\\x"), std::nullopt);  // a file is no directory
  EXPECT_EQ(existing("maps\\map00"), root.path() / "maps" / "map00");
  EXPECT_EQ(existing("MAPS\\MAP00."), root.path() / "maps" / "map00");  // "NAME." = no extension
  EXPECT_EQ(existing(".\\maps\\map00"), root.path() / "maps" / "map00");
}

TEST_F(DosPathTest, ForbiddenNamesAreRefusedEvenWhenTheFileIsThere) {
  root.write("Sprite.DAT", "x");
  root.write("data/Sprite.DAT", "x");
  root.write("A.B.C", "x");
  root.write("dir.x.y/f", "x");
  // Several of these name files that exist, so their refusal comes from the form of the name. The
  // last is given its length, 12, to carry a NUL and one more character after the ten of
  // Sprite.DAT.
  const std::vector<std::string> names = {
      "",
      "..\\Sprite.DAT",
      "data\\..\\Sprite.DAT",
      "data\\..\\..\\etc\\passwd",
      "..",
      "A.B.C",
      "dir.x.y\\f",
      "C:\\Sprite.DAT",
      "C:Sprite.DAT",
      "\\Sprite.DAT",
      "/Sprite.DAT",
      (root.path() / "Sprite.DAT").string(),  // an absolute host path
      "data\\\\Sprite.DAT",
      "data\\",
      ".",
      std::string("Sprite.DAT\0x", 12),
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(existing(name), std::nullopt);
    EXPECT_EQ(to_create(name), std::nullopt);
  }
  EXPECT_TRUE(existing("data\\Sprite.DAT").has_value());  // the same file by a good name
}

TEST_F(DosPathTest, AFileToBeCreatedKeepsTheProgramsSpellingInTheRealDirectory) {
  fs::create_directories(root.path() / "data" / "images");
  EXPECT_EQ(existing("DATA\\IMAGES\\New.PAL"), std::nullopt);
  // Directories take their spelling from the disk; only the new file's own name is kept as the
  // caller wrote it.
  EXPECT_EQ(to_create("DATA\\IMAGES\\New.PAL"), root.path() / "data" / "images" / "New.PAL");
  EXPECT_EQ(to_create("DATA\\SOUNDS\\New.WAV"), std::nullopt);  // its directory is missing
}

TEST_F(DosPathTest, LinksMayNotLeadOutOfTheGameDirectory) {
  testing::TempDir outside;
  const auto secret = outside.write("secret.txt", "x");
  std::error_code ec;
  // Only this first link reports failure through ec, which skips the test; the later calls throw
  // if they fail.
  fs::create_directory_symlink(outside.path(), root.path() / "away", ec);
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
  fs::create_symlink(secret, root.path() / "evil.dat");
  fs::create_symlink(outside.path() / "missing.txt", root.path() / "dangling.dat");
  const auto inside = root.write("data/real.dat", "x");
  fs::create_symlink(inside, root.path() / "alias.dat");

  EXPECT_EQ(existing("AWAY\\secret.txt"), std::nullopt);
  EXPECT_EQ(to_create("away\\new.txt"), std::nullopt);
  EXPECT_EQ(existing("evil.dat"), std::nullopt);
  EXPECT_EQ(to_create("evil.dat"), std::nullopt);
  // The link's target does not exist, so a plain existence check would take the name as free, and
  // creating the file would follow the link and make it outside the root.
  EXPECT_EQ(to_create("dangling.dat"), std::nullopt);
  EXPECT_FALSE(fs::exists(outside.path() / "missing.txt"));
  // A link that stays inside is as good as the file.
  EXPECT_TRUE(existing("ALIAS.DAT").has_value());
}

TEST_F(DosPathTest, ARootThatIsNotThereHoldsNothing) {
  // The root itself is absent here, and asking for a file to create must not make up for that.
  const auto missing = root.path() / "gone";
  EXPECT_EQ(resolve_dos_path(missing, "x.dat", PathUse::kExisting), std::nullopt);
  EXPECT_EQ(resolve_dos_path(missing, "x.dat", PathUse::kCreate), std::nullopt);
}

}  // namespace
}  // namespace vemko::platform
