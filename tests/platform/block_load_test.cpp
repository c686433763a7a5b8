/*
 * Tests the path of a saved memory block from file bytes to its target: read_block_file splits a
 * 7-byte header from the data, then load_block_to_display writes the data at the header's address,
 * or load_block_to_array writes it into 16-bit words at a byte offset. block_bytes builds raw
 * files for the reader, while block_at builds the parsed form directly, so the loaders can be
 * tried without a file. Targets start at known values, which lets stray writes show up. The last
 * test runs reader and display loader together on a full screen.
 */
#include "platform/block_load.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hardware/vga.h"
#include "support/temp_dir.h"

namespace vemko::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The 7-byte header, little-endian, then the data bytes.
std::string block_bytes(std::uint16_t segment, std::uint16_t offset, std::uint16_t length,
                        const Bytes& data) {
  // The length is written as given and not taken from the data, so a test can make the header
  // claim more or fewer bytes than follow it.
  std::string bytes = {'\xFD',
                       static_cast<char>(segment & 0xFF),
                       static_cast<char>(segment >> 8),
                       static_cast<char>(offset & 0xFF),
                       static_cast<char>(offset >> 8),
                       static_cast<char>(length & 0xFF),
                       static_cast<char>(length >> 8)};
  bytes.append(data.begin(), data.end());
  return bytes;
}

BlockFile block_at(std::uint16_t segment, std::uint16_t offset, Bytes data) {
  BlockFile block;
  block.segment = segment;
  block.offset = offset;
  // The cast wraps at 65536, so the data must be at most 65535 bytes long for the length to agree
  // with it.
  block.length_bytes = static_cast<std::uint16_t>(data.size());
  block.data = std::move(data);
  return block;
}

// A pattern that repeats only every 256 bytes, so a copy shifted by less than that is noticed. It
// starts 1, 8, 15, and its first zero is at index 73, so shorter runs can't be mistaken for
// untouched memory.
Bytes counting(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return bytes;
}

class BlockLoadTest : public ::testing::Test {
 protected:
  testing::TempDir root;
  hw::Memory memory;
};

TEST_F(BlockLoadTest, TheHeaderGivesAddressAndLength) {
  const auto path = root.write("pic.img", block_bytes(0xA000, 0x1234, 3, {9, 8, 7, 6, 5}));
  const auto block = read_block_file(path);
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->segment, 0xA000);
  EXPECT_EQ(block->offset, 0x1234);
  EXPECT_EQ(block->length_bytes, 3);
  EXPECT_EQ(block->data, (Bytes{9, 8, 7}));  // what follows the n bytes is not part of it
}

TEST_F(BlockLoadTest, TheMarkByteIsNotChecked) {
  auto bytes = block_bytes(0xA000, 0, 1, {4});
  bytes[0] = 'Z';
  const auto block = read_block_file(root.write("odd.img", bytes));
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->data, Bytes{4});
}

TEST_F(BlockLoadTest, AShortFileGivesTheBytesItHolds) {
  // The header claims 64000 bytes and two follow: length_bytes keeps the claim while data holds
  // what was there, so the two may differ.
  const auto block =
      read_block_file(root.write("short.img", block_bytes(0xA000, 0, 64000, {1, 2})));
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(block->length_bytes, 64000);
  EXPECT_EQ(block->data, (Bytes{1, 2}));
  const auto header_only = read_block_file(root.write("empty.img", block_bytes(0xA000, 0, 5, {})));
  ASSERT_TRUE(header_only.has_value());
  EXPECT_TRUE(header_only->data.empty());
}

TEST_F(BlockLoadTest, AFileShorterThanItsHeaderOrMissingIsRefused) {
  // Seven bytes with no data would be accepted, as the test above shows; cutting one byte off
  // leaves the header incomplete.
  const auto header = block_bytes(0xA000, 0, 0, {});
  EXPECT_FALSE(read_block_file(root.write("six.img", header.substr(0, 6))).has_value());
  EXPECT_FALSE(read_block_file(root.write("none.img", "")).has_value());
  EXPECT_FALSE(read_block_file(root.path() / "missing.img").has_value());
  EXPECT_FALSE(read_block_file(root.path()).has_value());  // a directory
}

TEST_F(BlockLoadTest, ToTheDisplayAtTheHeadersAddress) {
  // The offset is 3205, so the three bytes fill 3205 to 3207, and the neighbours 3204 and 3208
  // must stay 0.
  EXPECT_TRUE(load_block_to_display(block_at(0xA000, 320 * 10 + 5, {11, 12, 13}), memory));
  EXPECT_EQ(memory.read8(hw::kGraphicsMemory + 3204), 0);
  EXPECT_EQ(memory.read8(hw::kGraphicsMemory + 3205), 11);
  EXPECT_EQ(memory.read8(hw::kGraphicsMemory + 3207), 13);
  EXPECT_EQ(memory.read8(hw::kGraphicsMemory + 3208), 0);
  // Segment and offset are one address: 9FFF:0013 is A000:0003.
  EXPECT_TRUE(load_block_to_display(block_at(0x9FFF, 0x0013, {77}), memory));
  EXPECT_EQ(memory.read8(hw::kGraphicsMemory + 3), 77);
}

TEST_F(BlockLoadTest, ToTheDisplayOnlyTheBytesThatFallOnIt) {
  // 9000:FFF8 is 8 bytes below the screen: those 8 are dropped, the rest land from its start.
  const Bytes data = counting(12);
  // The linear address is 0x90000 + 0xFFF8 = 0x9FFF8. The screen's first four bytes are therefore
  // data[8] to data[11]: 57, 64, 71 and 78.
  EXPECT_TRUE(load_block_to_display(block_at(0x9000, 0xFFF8, data), memory));
  for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(memory.read8(hw::kGraphicsMemory - 8 + i), 0);
  for (std::uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(memory.read8(hw::kGraphicsMemory + i), data[8 + i]);

  // The text buffer is no place for a picture.
  EXPECT_FALSE(load_block_to_display(block_at(0xB800, 0, counting(100)), memory));
  for (std::uint32_t i = 0; i < 100; ++i) ASSERT_EQ(memory.read8(hw::kTextMemory + i), 0);
}

TEST_F(BlockLoadTest, ToTheDisplayALongBlockIsCutAtTheScreensEnd) {
  // 65535 is the most a 16-bit length can state. The screen takes 64000 of them, and the other
  // 1535 must not reach the memory behind it.
  const Bytes data = counting(65535);
  EXPECT_TRUE(load_block_to_display(block_at(0xA000, 0, data), memory));
  EXPECT_EQ(memory.read8(hw::kGraphicsMemory), data[0]);
  EXPECT_EQ(memory.read8(hw::kGraphicsMemory + 63999), data[63999]);
  for (std::uint32_t i = 64000; i < 65535; ++i) {
    ASSERT_EQ(memory.read8(hw::kGraphicsMemory + i), 0) << i;
  }
  // Starting on the last row, only that row's bytes are written.
  hw::Memory fresh;
  // Ten of the twenty bytes fit, at 63990 to 63999, so the last one written is index 9, with the
  // value 64.
  EXPECT_TRUE(load_block_to_display(block_at(0xA000, 63990, counting(20)), fresh));
  EXPECT_EQ(fresh.read8(hw::kGraphicsMemory + 63999), counting(20)[9]);
  EXPECT_EQ(fresh.read8(hw::kGraphicsMemory + 64000), 0);
  // Wholly past the screen: nothing.
  EXPECT_FALSE(load_block_to_display(block_at(0xA000, 64000, {5}), fresh));
  EXPECT_EQ(fresh.read8(hw::kGraphicsMemory + 64000), 0);
}

TEST_F(BlockLoadTest, ToAnArrayAtAByteOffsetLowByteOfEachWordFirst) {
  // The words the array holds before and after, as unsigned bit patterns; `words` of them are the
  // array, and any after it must stay as they were.
  struct Case {
    const char* what;
    std::uint16_t segment, offset;  // the header's address, which plays no part
    Bytes data;
    std::int32_t byte_offset;
    std::vector<std::uint16_t> before;
    std::size_t words;
    // False when no byte would land inside the array; a block that is merely cut at the end still
    // counts as loaded.
    bool loads;
    std::vector<std::uint16_t> after;
  };
  // Byte offset 3 is the high byte of word 1, so {0xAB, 0xCD} gives 0xAB00 there and 0x00CD in
  // word 2. Likewise a 9 at offset 3 turns 0x0007 into 0x0907.
  const Case cases[] = {
      // An odd length: the last word's high byte is untouched.
      {"low byte first",
       0,
       0,
       {0x34, 0x12, 0x78},
       0,
       {0xFFFF, 0xFFFF, 0xFFFF},
       3,
       true,
       {0x1234, 0xFF78, 0xFFFF}},
      {"from a byte offset",
       0xA000,
       0x100,
       {0xAB, 0xCD},
       3,
       {0, 0, 0, 0},
       4,
       true,
       {0, 0xAB00, 0x00CD, 0}},
      {"cut at its end", 0, 0, {1, 2, 3, 4, 5, 6}, 2, {0, 0, 0}, 2, true, {0, 0x0201, 0}},
      {"offset past the end", 0, 0, {1, 2}, 4, {7, 7}, 2, false, {7, 7}},
      {"offset far past the end", 0, 0, {1, 2}, 5, {7, 7}, 2, false, {7, 7}},
      {"offset below the start", 0, 0, {1, 2}, -1, {7, 7}, 2, false, {7, 7}},
      {"offset huge", 0, 0, {1, 2}, 1 << 30, {7, 7}, 2, false, {7, 7}},
      {"the very last byte", 0, 0, {9}, 3, {7, 7}, 2, true, {7, 0x0907}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::int16_t> storage;
    for (const std::uint16_t word : c.before) storage.push_back(static_cast<std::int16_t>(word));
    // The span covers only the first c.words words, but all of storage is compared below, so a
    // write past the span's end is caught.
    const std::span<std::int16_t> array(storage.data(), c.words);
    EXPECT_EQ(load_block_to_array(block_at(c.segment, c.offset, c.data), array, c.byte_offset),
              c.loads);
    std::vector<std::uint16_t> after;
    for (const std::int16_t word : storage) after.push_back(static_cast<std::uint16_t>(word));
    EXPECT_EQ(after, c.after);
  }
}

TEST_F(BlockLoadTest, AWholePictureFileGoesOnTheScreen) {
  const Bytes pixels = counting(64000);
  const auto path = root.write("full.img", block_bytes(0xA000, 0, 64000, pixels));
  const auto block = read_block_file(path);
  ASSERT_TRUE(block.has_value());
  ASSERT_TRUE(load_block_to_display(*block, memory));
  const auto screen = memory.bytes(hw::kGraphicsMemory, hw::kGraphicsMemoryBytes);
  // This form of std::equal reads as many pixels as the screen has bytes, so pixels must not be
  // the shorter of the two.
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), pixels.begin()));
}

}  // namespace
}  // namespace vemko::platform
