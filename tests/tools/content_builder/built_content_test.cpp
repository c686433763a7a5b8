// The content the builder makes from content/: whole, in the game's formats, the same every time.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "content_builder/content_builder.h"
#include "formats/file_io.h"
#include "formats/hero_frame.h"
#include "formats/picture.h"
#include "formats/tile_sheet.h"
#include "formats/world_check.h"
#include "platform/text_field.h"
#include "support/temp_dir.h"

namespace vemko::tools {
namespace {

namespace fs = std::filesystem;

// Builds the game's tree once from the source content, then reads the files back through parsers
// and byte checks to confirm that they keep the game's limits. The tests share one tree and one
// error text, both static: the suite's set-up fills them, and each test's own set-up checks the
// error before the body runs. Tests fetch files through bytes() and text() and leave the shared
// tree unchanged, so their order doesn't matter. The last one builds a second tree to compare with
// it.
const fs::path kContent = fs::path(VEMKO_SOURCE_DIR) / "content";

// One build of the game's tree (no disc) for the whole suite.
class BuiltContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir();  // NOLINT: lives for the suite, freed in TearDownTestSuite
    // The "game" subfolder named here must stay the one that game() returns.
    error_ = build_content({kContent, dir_->path() / "game", {}});
  }
  static void TearDownTestSuite() {
    // Deleting the TempDir removes the built tree from disk; a static raw pointer would not do
    // that by itself.
    delete dir_;
    dir_ = nullptr;
  }
  // A fatal failure here keeps the test body from running on a failed build.
  void SetUp() override { ASSERT_EQ(error_, ""); }
  static fs::path game() { return dir_->path() / "game"; }
  // ASSERT needs a void function, so a failed read is recorded with EXPECT and gives empty bytes,
  // which the caller's own checks then meet.
  static Bytes bytes(const fs::path& relative) {
    auto b = read_file_bytes(game() / relative);
    EXPECT_TRUE(b) << b.error();
    return b ? *b : Bytes{};
  }
  static std::string text(const fs::path& relative) {
    const Bytes b = bytes(relative);
    return {b.begin(), b.end()};
  }

  static testing::TempDir* dir_;
  static std::string error_;
};
testing::TempDir* BuiltContentTest::dir_ = nullptr;
std::string BuiltContentTest::error_;

TEST_F(BuiltContentTest, EveryPictureTheGameNamesHasItsPictureAndPalette) {
  // "credits" is "Credits": the game matches names without regard to case.
  for (const char* name : {"quorlin", "Copyrigt", "title", "Menu", "loadgame", "Options", "Credits",
                           "QrlInfo", "QRL", "savegame"}) {
    const std::string base = std::string("data/images/") + name;
    EXPECT_TRUE(parse_picture_file(bytes(base + ".IMG"))) << name;
    auto palette = parse_palette_file(bytes(base + ".PAL"));
    ASSERT_TRUE(palette) << name;
    // The title line and the highlighted items are colour 255: it must be bright.
    const Rgb6 c = (*palette)[255];
    // 150 is an average of 50 for each of the three components.
    EXPECT_GE(c.r + c.g + c.b, 150) << name;
  }
  EXPECT_TRUE(parse_palette_file(bytes("data/images/default.PAL")));
}

TEST_F(BuiltContentTest, MenusParseWithTheGamesFieldRulesAndFitTheGrid) {
  struct Case {
    const char* name;
    std::size_t items;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {"001", 4, "New Game", "Quit"},
      {"002", 3, "Credits", "Back"},
      {"003", 7, "Slot 1  empty", "Back"},
      {"004", 7, "Save Game", "Quit"},
  };
  for (const Case& c : cases) {
    const std::string file = text(std::string("data/menus/menu.") + c.name);
    // Read the way RunMenu reads: seven numbers, then the items.
    platform::TextFieldReader reader(file);
    // In file order: item count, left column, top row, width, then three colours.
    std::int16_t numbers[7] = {};
    for (auto& n : numbers) {
      auto v = reader.read_number();
      ASSERT_TRUE(v) << c.name;
      n = *v;
    }
    EXPECT_EQ(numbers[0], static_cast<std::int16_t>(c.items)) << c.name;
    std::vector<std::string> items;
    // The "?" keeps the list at c.items entries when the text runs out, so front() and back() stay
    // valid.
    for (std::size_t i = 0; i < c.items; ++i) items.push_back(reader.read_text().value_or("?"));
    EXPECT_EQ(items.front(), c.first) << c.name;
    EXPECT_EQ(items.back(), c.last) << c.name;
    const int left = numbers[1], top = numbers[2], width = numbers[3];
    EXPECT_GE(left, 1);
    EXPECT_LE(left + width, 40) << c.name;
    // With seven items the top row can be at most 15, as 15 + 7 + 1 = 23.
    EXPECT_LE(top + static_cast<int>(c.items) + 1, 23) << c.name << ": rows 24 and 25 scroll";
    EXPECT_GT(top, 5) << c.name << ": clear of the title line on row 4";
    // Strictly shorter: a width of 20 takes at most 19 characters.
    for (const auto& item : items) EXPECT_LT(static_cast<int>(item.size()), width) << item;
    // No bare line feeds: numbers end only at a space, a comma or a carriage return.
    for (std::size_t i = 0; i < file.size(); ++i) {
      if (file[i] == '\n') {
        EXPECT_TRUE(i > 0 && file[i - 1] == '\r') << c.name;
      }
    }
  }
}

TEST_F(BuiltContentTest, TheWorldIsWholeFromTheStartAndItsCrossingsLineUp) {
  World world;
  for (int wy = 0; wy < kWorldScreens; ++wy) {
    for (int wx = 0; wx < kWorldScreens; ++wx) {
      auto screen = parse_map_file(text(fs::path("data/maps") / map_file_name(wx, wy)));
      ASSERT_TRUE(screen) << screen.error();
      // x runs fastest, so world[0] is screen (0, 0).
      world[kWorldScreens * wy + wx] = *screen;
    }
  }
  // The debug start is (0, 0), a new game's (1, 1), both on map00.
  EXPECT_TRUE(tile_walkable(world[0].at(0, 0)));
  EXPECT_TRUE(tile_walkable(world[0].at(1, 1)));
  for (auto [x, y] : {std::pair{0, 0}, std::pair{1, 1}}) {
    const WorldReport report = check_world(world, x, y);
    EXPECT_TRUE(report.unreachable_screens.empty()) << describe(report);
    EXPECT_TRUE(report.misaligned_crossings.empty()) << describe(report);
  }
}

TEST_F(BuiltContentTest, TilesAndFramesAreInTheGamesLayout) {
  const Bytes sheet_file = bytes("Sprite.DAT");
  ASSERT_TRUE(parse_tile_sheet_file(sheet_file));
  // The 7 bytes taken off are the block-load header: the 0xFD mark and three words.
  EXPECT_LE(sheet_file.size() - 7, 40002u);  // the size of TileSheet
  for (int f = 0; f < kHeroFrameCount; ++f) {
    auto frame = parse_hero_frame_file(bytes("data/spr/vemko" + std::to_string(f) + ".spr"));
    ASSERT_TRUE(frame) << f;
    const auto opaque =
        std::count_if(frame->begin(), frame->end(), [](auto& p) { return p.has_value(); });
    EXPECT_GT(opaque, 60) << "frame " << f << " shows a hero";
    EXPECT_LT(opaque, 256) << "frame " << f << " lets the tile show round the hero";
  }
}

TEST_F(BuiltContentTest, SamplesArePlainEightBitWavsWithAnUnplayedTail) {
  for (const char* name : {"Quorlin", "welcome"}) {
    const Bytes wav = bytes(std::string("data/wavs/") + name + ".WAV");
    // Fatal, because the fixed header offsets and the size - 700 below need a file longer than
    // this.
    ASSERT_GT(wav.size(), 44u + 700u) << name;
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data") << "samples start at 44";
    EXPECT_EQ(wav[22] | (wav[23] << 8), 1) << "mono";
    // Little-endian: 11025 is stored as 17, 43, 0, since 17 + 43 * 256 = 11025.
    EXPECT_EQ(wav[24] | (wav[25] << 8) | (wav[26] << 16), 11025);
    EXPECT_EQ(wav[34], 8) << "8 bits a sample";
    // The played part fits WaveBuffer and the 700 bytes the game skips are silence.
    EXPECT_LE(wav.size() - 44 - 700, 32767u) << name;
    // Unsigned 8-bit samples rest at 128, not 0.
    for (std::size_t i = wav.size() - 700; i < wav.size(); ++i) ASSERT_EQ(wav[i], 128) << name;
  }
}

TEST_F(BuiltContentTest, TheSameSourcesGiveTheSameBytes) {
  testing::TempDir again;
  // This tree goes straight into the temporary folder, without "game", so the files are matched by
  // relative path.
  ASSERT_EQ(build_content({kContent, again.path(), {}}), "");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(game())) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), game());
    auto other = read_file_bytes(again.path() / relative);
    ASSERT_TRUE(other) << relative;
    EXPECT_EQ(bytes(relative), *other) << relative;
    ++files;
  }
  // Pictures with their palettes, the default palette, the tile sheet, hero frames, menus, maps
  // and samples: 131 files. Content that adds or drops a file must change this sum.
  EXPECT_EQ(files, 2 * 10 + 1 + 1 + 3 + 4 + 100 + 2);
}

}  // namespace
}  // namespace vemko::tools
