/*
 * Checks how palettes and pictures get from their files to the VGA, using files generated from
 * small functions of the index. The fixture records port writes in order, so a test can compare
 * the exact sequence as well as the resulting DAC entries and display memory. That record grows
 * across calls, and a test clears it between a preparing call and the one it examines. The later
 * tests feed in missing, short and oversized files and check what is left on the screen and around
 * it.
 */
#include "screen/pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hardware/vga.h"
#include "support/game_fixture.h"

namespace vemko {
namespace {

// One past the last display byte, so the last pixel is at kDisplayEnd - 1.
constexpr std::uint32_t kDisplayEnd = hw::kGraphicsMemory + hw::kGraphicsMemoryBytes;

struct PortWrite {
  std::uint16_t port;
  std::uint8_t value;
  // EXPECT_EQ on vectors of writes needs this comparison.
  bool operator==(const PortWrite&) const = default;
};

// A block-load file: 0xFD, segment, offset, length (little-endian), then the bytes.
std::string PictureFile(const std::vector<std::uint8_t>& data, std::uint16_t segment = 0xA000,
                        std::uint16_t offset = 0, std::uint16_t length_bytes = 64000) {
  // The header states length_bytes whatever the size of data, so a test can build a file that ends
  // before its stated length.
  std::string file = {'\xFD'};
  for (std::uint16_t word : {segment, offset, length_bytes}) {
    // Low byte first: segment 0xA000 is stored as 00 A0.
    file += static_cast<char>(word & 0xFF);
    file += static_cast<char>(word >> 8);
  }
  file.append(data.begin(), data.end());
  return file;
}

// 64000 pixels, each from its index.
std::vector<std::uint8_t> Pixels(std::uint8_t (*value)(int index)) {
  std::vector<std::uint8_t> pixels(hw::kGraphicsMemoryBytes);
  for (int i = 0; i < static_cast<int>(pixels.size()); ++i) pixels[i] = value(i);
  return pixels;
}

// 768 palette values, each from its place (3 * entry + component).
std::string PaletteFile(std::uint8_t (*value)(int place)) {
  std::string file;
  for (int i = 0; i < 768; ++i) file += static_cast<char>(value(i));
  return file;
}

// The remainder by 64 keeps values within the DAC's six bits, so the file byte, the port write and
// the stored component are equal. Two different sequences show which palette was loaded.
std::uint8_t PaletteA(int place) { return static_cast<std::uint8_t>((place * 7 + 1) % 64); }
std::uint8_t PaletteB(int place) { return static_cast<std::uint8_t>((place * 5 + 3) % 64); }

// What the 1024 port writes of one palette are: entry number, then its red, green and blue.
std::vector<PortWrite> PaletteWrites(std::uint8_t (*value)(int place)) {
  std::vector<PortWrite> writes;
  for (int i = 0; i < 256; ++i) {
    writes.push_back({hw::kDacWriteIndexPort, static_cast<std::uint8_t>(i)});
    // The DAC steps from red to green to blue by itself, so one entry selection serves three data
    // writes.
    for (int c = 0; c < 3; ++c) writes.push_back({hw::kDacDataPort, value(3 * i + c)});
  }
  return writes;
}

class PicturesTest : public testing::GameFixture {
 protected:
  PicturesTest() {
    // The mode is set before the observer is installed, so port writes made by the mode change
    // stay out of the record.
    platform.display().set_graphics_mode();
    machine.ports().set_observer([this](const hw::PortAccess& a) {
      if (a.is_write) writes.push_back({a.port, a.value});
    });
  }

  void ExpectDac(std::uint8_t (*value)(int place)) {
    for (int i = 0; i < 256; ++i) {
      const hw::Rgb6 e = machine.vga().dac_entry(i);
      // The DAC keeps six bits of each component, so the expected byte is masked; values below 64
      // are unaffected.
      ASSERT_EQ(e.r, value(3 * i) & 0x3F) << "entry " << i;
      ASSERT_EQ(e.g, value(3 * i + 1) & 0x3F) << "entry " << i;
      ASSERT_EQ(e.b, value(3 * i + 2) & 0x3F) << "entry " << i;
    }
  }
  void ExpectDacGrey(std::uint8_t v) {
    for (int i = 0; i < 256; ++i) {
      const hw::Rgb6 e = machine.vga().dac_entry(i);
      ASSERT_TRUE(e.r == v && e.g == v && e.b == v) << "entry " << i;
    }
  }
  void ExpectDisplay(const std::vector<std::uint8_t>& expected) {
    for (int i = 0; i < static_cast<int>(hw::kGraphicsMemoryBytes); ++i) {
      ASSERT_EQ(machine.memory().read8(hw::kGraphicsMemory + i), expected[i]) << "pixel " << i;
    }
  }
  void FillDisplay(std::uint8_t v) {
    for (std::uint32_t i = 0; i < hw::kGraphicsMemoryBytes; ++i) {
      machine.memory().write8(hw::kGraphicsMemory + i, v);
    }
  }
  std::vector<PortWrite> writes;
};

std::uint8_t Zero(int) { return 0; }

TEST_F(PicturesTest, LoadPaletteSelectsEachEntryBeforeItsThreeValues) {
  root.write("data/images/a.PAL", PaletteFile(PaletteA));
  LoadPalette(game, "a");
  EXPECT_EQ(writes, PaletteWrites(PaletteA));  // 256 selections, 768 values, interleaved
  ExpectDac(PaletteA);
  // The last byte read, from place 767, stays in paletteByte; it is what a later palette that
  // cannot be opened is filled with.
  EXPECT_EQ(game.paletteByte, PaletteA(767));
}

TEST_F(PicturesTest, BlackPaletteWritesZeroIntoEveryEntry) {
  root.write("data/images/a.PAL", PaletteFile(PaletteA));
  // A coloured palette is loaded first so that the entries are not black already, and its writes
  // are then dropped from the record.
  LoadPalette(game, "a");
  writes.clear();
  BlackPalette(game);
  EXPECT_EQ(writes, PaletteWrites(Zero));
  ExpectDacGrey(0);
}

// How far ShowImage had got when a port write happened, told by the display memory's contents.
enum class Shown { kOld, kCleared, kNew, kOther };

TEST_F(PicturesTest, ShowImageBlacksOutBeforeThePictureLandsAndGivesItsPaletteLast) {
  // Old pixels lie in 1..7 and new ones in 100..110. Neither range contains 0, so the old, cleared
  // and new screens can be told apart.
  auto old_value = [](int i) { return static_cast<std::uint8_t>(1 + i % 7); };
  auto new_value = [](int i) { return static_cast<std::uint8_t>(100 + i % 11); };
  const auto old_pixels = Pixels(old_value);
  const auto new_pixels = Pixels(new_value);
  root.write("data/images/old.IMG", PictureFile(old_pixels));
  root.write("data/images/old.PAL", PaletteFile(PaletteA));
  root.write("data/images/new.IMG", PictureFile(new_pixels));
  root.write("data/images/new.PAL", PaletteFile(PaletteB));
  ShowImage(game, "old");
  ExpectDisplay(old_pixels);
  ExpectDac(PaletteA);

  // For every port write: what the screen held, and whether the DAC was all black just then.
  std::vector<PortWrite> seen;
  std::vector<Shown> shown;
  std::vector<bool> dac_black;
  machine.ports().set_observer([&](const hw::PortAccess& a) {
    if (!a.is_write) return;
    seen.push_back({a.port, a.value});
    // Looking at both ends shows whether a picture is complete: a half-loaded one would have its
    // first byte but not its last, and would count as kOther.
    const std::uint8_t first = machine.memory().read8(hw::kGraphicsMemory);
    const std::uint8_t last = machine.memory().read8(kDisplayEnd - 1);
    shown.push_back(first == old_value(0) && last == old_value(63999)   ? Shown::kOld
                    : first == new_value(0) && last == new_value(63999) ? Shown::kNew
                    : first == 0 && last == 0                           ? Shown::kCleared
                                                                        : Shown::kOther);
    bool black = true;
    for (int i = 0; i < 256; ++i) {
      const hw::Rgb6 e = machine.vga().dac_entry(i);
      black = black && e.r == 0 && e.g == 0 && e.b == 0;
    }
    dac_black.push_back(black);
  });
  ShowImage(game, "new");

  // The expected sequence is 2048 writes long: 1024 that blacken the DAC, then 1024 for the new
  // picture's palette.
  auto expected = PaletteWrites(Zero);
  const auto palette = PaletteWrites(PaletteB);
  expected.insert(expected.end(), palette.begin(), palette.end());
  // This must stop the test on a mismatch, because the loops below index shown up to 2047.
  ASSERT_EQ(seen, expected);
  // The old picture goes black while it is still there; the new one arrives while all is black.
  for (std::size_t i = 0; i < 1024; ++i) ASSERT_EQ(shown[i], Shown::kOld) << "write " << i;
  // The clear and the load both fall between writes 1023 and 1024 and touch no port, so kCleared
  // is not seen at any write.
  for (std::size_t i = 1024; i < 2048; ++i) ASSERT_EQ(shown[i], Shown::kNew) << "write " << i;
  // Write 0 only selects entry 0, so the old colours are still there. Write 1024 selects it again
  // for the new palette, after all 768 black values have gone in.
  EXPECT_FALSE(dac_black[0]);
  EXPECT_TRUE(dac_black[1024]);
  ExpectDisplay(new_pixels);
  ExpectDac(PaletteB);
}

TEST_F(PicturesTest, AMissingPictureLeavesTheScreenClearedInItsPalette) {
  // The screen is filled with a nonzero value so that the zeros expected below must come from
  // ShowImage.
  FillDisplay(0x55);
  root.write("data/images/nopic.PAL", PaletteFile(PaletteB));
  ShowImage(game, "nopic");
  ExpectDisplay(std::vector<std::uint8_t>(hw::kGraphicsMemoryBytes, 0));
  ExpectDac(PaletteB);
}

TEST_F(PicturesTest, PictureAndPaletteBothMissingGiveBlackAndLeaveAnEmptyPaletteFile) {
  root.write("data/images/other.PAL", PaletteFile(PaletteA));
  // This leaves (767 * 7 + 1) % 64 = 58 in paletteByte. Black afterwards therefore shows that an
  // absent palette file in an existing folder reads as zeros instead of reusing that byte.
  LoadPalette(game, "other");
  FillDisplay(0x55);
  ShowImage(game, "gone");
  ExpectDisplay(std::vector<std::uint8_t>(hw::kGraphicsMemoryBytes, 0));
  ExpectDacGrey(0);
  // Opening a binary file that does not exist creates it, and nothing is written to it, so its
  // length is 0. The folder is there because of other.PAL.
  const auto left_behind = root.path() / "data" / "images" / "gone.PAL";
  ASSERT_TRUE(std::filesystem::exists(left_behind));
  EXPECT_EQ(std::filesystem::file_size(left_behind), 0u);
}

TEST_F(PicturesTest, APaletteThatCannotBeOpenedWritesTheLastByteReadIntoEveryValue) {
  struct Case {
    const char* what;
    bool remove_folder;
    const char* name;
  };
  // Both cases make the open itself fail, so no empty file is created to supply zeros. The second
  // fails although its folder exists, since a.b.PAL is not a valid DOS name.
  const Case cases[] = {
      {"its folder is missing", true, "next"},
      {"its name has a second dot", false, "a.b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The good palette's last byte is 40.
    root.write("data/images/good.PAL", PaletteFile([](int place) {
                 return static_cast<std::uint8_t>(place == 767 ? 40 : place % 64);
               }));
    LoadPalette(game, "good");
    // The folder may go only after the good palette has been read, because its last byte is what
    // the failed load repeats. The next case's root.write makes the folder again.
    if (c.remove_folder) std::filesystem::remove_all(root.path() / "data");
    writes.clear();
    LoadPalette(game, c.name);
    EXPECT_EQ(writes, PaletteWrites([](int) -> std::uint8_t { return 40; }));
    ExpectDacGrey(40);
  }
}

TEST_F(PicturesTest, APaletteThatCannotBeOpenedBeforeAnyWasReadGivesBlack) {
  LoadPalette(game, "nowhere");  // data\images does not exist
  // No palette byte has been read yet in this game, so the value repeated into all entries is 0.
  ExpectDacGrey(0);
  EXPECT_FALSE(std::filesystem::exists(root.path() / "data"));
}

TEST_F(PicturesTest, AShortPaletteGivesZeroPastItsEnd) {
  root.write("data/images/short.PAL", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10));
  LoadPalette(game, "short");
  // The ten bytes fill entries 0 to 2 and the red of entry 3, which is 10; its green and blue, and
  // all later entries, are 0. Unlike a failed open, reading past the end does not repeat the last
  // byte.
  ExpectDac([](int place) { return static_cast<std::uint8_t>(place < 10 ? place + 1 : 0); });
}

TEST_F(PicturesTest, ValuesAboveSixtyThreeReachThePortAsTheyAreAndTheDacKeepsTheirLowBits) {
  auto value = [](int place) -> std::uint8_t {
    // All five exceed 63; their low six bits are 0x3F, 0x00, 0x3F, 0x00 and 0x05.
    const std::uint8_t big[] = {0x7F, 0x40, 0xFF, 0x80, 0xC5};
    return big[place % 5];
  };
  root.write("data/images/big.PAL", PaletteFile(value));
  LoadPalette(game, "big");
  EXPECT_EQ(writes, PaletteWrites(value));
  // writes[0] is the selection of entry 0, so its red value is at index 1.
  EXPECT_EQ(writes[1].value, 0x7F);
  const hw::Rgb6 e0 = machine.vga().dac_entry(0);
  EXPECT_EQ(e0.r, 0x3F);
  EXPECT_EQ(e0.g, 0x00);
  EXPECT_EQ(e0.b, 0x3F);
  ExpectDac(value);  // compares with the low 6 bits
}

TEST_F(PicturesTest, ShowImageReadsItsOwnPaletteWhenFileOneWasOpenBefore) {
  root.write("data/images/pic.IMG",
             PictureFile(Pixels([](int i) { return static_cast<std::uint8_t>(i); })));
  root.write("data/images/pic.PAL", PaletteFile(PaletteB));
  root.write("data/images/stray.PAL", PaletteFile(PaletteA));
  // File number 1 is left open on a different palette; a ShowImage that read through it would put
  // PaletteA in the DAC.
  ASSERT_TRUE(platform.files().open("data\\images\\stray.PAL", 1, platform::FileMode::kBinary));
  ShowImage(game, "pic");
  ExpectDac(PaletteB);
  // Nothing is left open under number 1.
  EXPECT_TRUE(platform.files().open("data\\images\\stray.PAL", 1, platform::FileMode::kBinary));
}

TEST_F(PicturesTest, APictureShorterThanItsHeaderSaysShowsWhatItHasAndTheRestStaysZero) {
  FillDisplay(0x55);
  // The header still promises 64000 bytes. The values run from 1 to 200 and are never 0, so the
  // change to zeros at pixel 1000 is visible.
  std::vector<std::uint8_t> part(1000);
  for (int i = 0; i < 1000; ++i) part[i] = static_cast<std::uint8_t>(1 + i % 200);
  root.write("data/images/part.IMG", PictureFile(part));
  ShowImage(game, "part");
  std::vector<std::uint8_t> expected(hw::kGraphicsMemoryBytes, 0);
  std::copy(part.begin(), part.end(), expected.begin());
  ExpectDisplay(expected);
}

TEST_F(PicturesTest, APictureHeaderPointingPastDisplayMemoryNeverWritesOutsideIt) {
  struct Case {
    const char* what;
    std::uint16_t segment, offset, length_bytes;
  };
  // A real-mode address is segment * 16 + offset. The first case runs 1535 bytes past the 64000,
  // the third 90 bytes past, the second starts at 0xB8000, and the last starts 16 bytes below
  // display memory.
  const Case cases[] = {
      {"65535 bytes from offset 0", 0xA000, 0, 65535},
      {"the text buffer's segment", 0xB800, 0, 4000},
      {"an offset near the end", 0xA000, 63990, 100},
      {"a segment just below display memory", 0x9FFF, 0, 64000},
  };
  // Memory around display memory: 256 bytes below it, and from its end through the text buffer.
  const std::uint32_t below = hw::kGraphicsMemory - 0x100;
  // The 0x1000 bytes taken from the text buffer cover the 4000 that the second case aims at it.
  const std::uint32_t above_end = hw::kTextMemory + 0x1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The marker 0x5A differs from the picture's 0x77 and from a cleared 0, so a stray write of
    // either kind would show.
    for (std::uint32_t a = below; a < hw::kGraphicsMemory; ++a) machine.memory().write8(a, 0x5A);
    for (std::uint32_t a = kDisplayEnd; a < above_end; ++a) machine.memory().write8(a, 0x5A);
    std::vector<std::uint8_t> data(c.length_bytes, 0x77);
    root.write("data/images/wide.IMG", PictureFile(data, c.segment, c.offset, c.length_bytes));
    ShowImage(game, "wide");
    for (std::uint32_t a = below; a < hw::kGraphicsMemory; ++a)
      ASSERT_EQ(machine.memory().read8(a), 0x5A) << a;
    for (std::uint32_t a = kDisplayEnd; a < above_end; ++a)
      ASSERT_EQ(machine.memory().read8(a), 0x5A) << a;
  }
  // The whole screen's worth of a 65535-byte file is on the screen.
  root.write("data/images/wide.IMG",
             PictureFile(std::vector<std::uint8_t>(65535, 0x77), 0xA000, 0, 65535));
  ShowImage(game, "wide");
  ExpectDisplay(std::vector<std::uint8_t>(hw::kGraphicsMemoryBytes, 0x77));
}

}  // namespace
}  // namespace vemko
