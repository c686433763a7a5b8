// Files and arrays full of noise: every read ends, nothing reaches outside its target.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hardware/vga.h"
#include "platform/block_load.h"
#include "platform/saved_image.h"
#include "platform/text_field.h"

namespace vemko::platform {
namespace {

// Noise made of the characters that steer the field reader, and any others.
std::string noise(std::mt19937& rng, std::size_t length) {
  static const std::string kSteering = " ,\r\n\"&H-+.eE0123456789";
  std::string s;
  for (std::size_t i = 0; i < length; ++i) {
    s += rng() % 3 == 0 ? static_cast<char>(rng() % 256) : kSteering[rng() % kSteering.size()];
  }
  return s;
}

TEST(RandomInputTest, FieldReadsAlwaysComeToTheEndOfTheFile) {
  std::mt19937 rng(20261222);
  for (int round = 0; round < 2000; ++round) {
    const std::string content = noise(rng, rng() % 200);
    TextFieldReader reader(content);
    // Each read takes at least one character or fails at the end, so the reads are bounded.
    int reads = 0;
    for (; reads <= static_cast<int>(content.size()) + 1; ++reads) {
      const bool ok = rng() % 2 ? reader.read_number().has_value() : reader.read_text().has_value();
      if (!ok && !reader.read_text() && !reader.read_number()) break;
    }
    EXPECT_LE(reads, static_cast<int>(content.size()) + 1) << "round " << round;
  }
}

TEST(RandomInputTest, BlocksWithAnyHeaderStayOnTheScreenOrInTheirArray) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    hw::Memory memory;
    BlockFile block;
    block.segment = static_cast<std::uint16_t>(rng());
    block.offset = static_cast<std::uint16_t>(rng());
    block.length_bytes = static_cast<std::uint16_t>(rng());
    block.data.assign(rng() % (block.length_bytes + 1u), 0xEE);
    load_block_to_display(block, memory);
    // Only display memory may have changed.
    for (std::uint32_t a : {0x9FFFFu, 0xAFA00u, 0xB8000u, 0x00000u, 0xFFFFFu}) {
      ASSERT_EQ(memory.read8(a), 0) << std::hex << a << " round " << round;
    }
    std::vector<std::int16_t> array(1 + rng() % 100, 0);
    std::vector<std::int16_t> guarded(array.size() + 2, 0x5A5A);
    const auto inner = std::span<std::int16_t>(guarded).subspan(1, array.size());
    load_block_to_array(block, inner, static_cast<std::int32_t>(rng() % 300) - 50);
    ASSERT_EQ(guarded.front(), 0x5A5A);
    ASSERT_EQ(guarded.back(), 0x5A5A);
  }
}

TEST(RandomInputTest, ImagesWithAnyHeaderAreDrawnWhollyOnTheScreenOrNotAtAll) {
  std::mt19937 rng(11);
  for (int round = 0; round < 2000; ++round) {
    hw::Memory memory;
    std::vector<std::int16_t> image(2 + rng() % 300);
    for (auto& w : image) w = static_cast<std::int16_t>(rng());
    if (rng() % 2) image[0] = static_cast<std::int16_t>(8 * (rng() % 40));
    if (rng() % 2) image[1] = static_cast<std::int16_t>(rng() % 40);
    const int x = static_cast<int>(rng() % 400) - 40, y = static_cast<int>(rng() % 260) - 30;
    put_image(memory, x, y, image, 0, rng() % 2 ? PutAction::kOr : PutAction::kReplace);
    ASSERT_EQ(memory.read8(hw::kGraphicsMemory - 1), 0);
    ASSERT_EQ(memory.read8(hw::kGraphicsMemory + hw::kGraphicsMemoryBytes), 0);
    std::vector<std::int16_t> saved(rng() % 300, 0);
    save_rectangle(memory, x, y, x + static_cast<int>(rng() % 40), y + static_cast<int>(rng() % 40),
                   saved, 0);
  }
}

}  // namespace
}  // namespace vemko::platform
