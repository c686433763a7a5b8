#include "hardware/bios_keyboard.h"

#include <gtest/gtest.h>

namespace vemko::hw {
namespace {

TEST(BiosKeyboardTest, KeysComeOutInTheOrderTyped) {
  Memory memory;
  BiosKeyboard keyboard(memory);
  EXPECT_TRUE(keyboard.empty());
  EXPECT_TRUE(keyboard.type({'a', 0x1E}));
  EXPECT_TRUE(keyboard.type({0, 0x48}));
  EXPECT_EQ(memory.read16(kKeyboardTailAddress), kKeyboardRingStart + 4);
  auto first = keyboard.take();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->character, 'a');
  auto second = keyboard.take();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->character, 0);
  EXPECT_EQ(second->scan_code, 0x48);
  EXPECT_FALSE(keyboard.take());
}

TEST(BiosKeyboardTest, HoldsFifteenKeysAndWrapsAroundTheRing) {
  Memory memory;
  BiosKeyboard keyboard(memory);
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard.type({static_cast<std::uint8_t>('a' + i), 0}));
  EXPECT_FALSE(keyboard.type({'z', 0}));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard.take()->character, 'a' + i);
  // Head and tail have gone round; the ring keeps working.
  EXPECT_TRUE(keyboard.type({'q', 0}));
  EXPECT_EQ(memory.read16(kKeyboardHeadAddress), kKeyboardRingStart + 30);
  EXPECT_EQ(keyboard.take()->character, 'q');
  EXPECT_EQ(memory.read16(kKeyboardHeadAddress), kKeyboardRingStart);
}

TEST(BiosKeyboardTest, CopyingTheTailIntoTheHeadEmptiesTheBuffer) {
  Memory memory;
  BiosKeyboard keyboard(memory);
  keyboard.type({'x', 0x2D});
  keyboard.type({'y', 0x15});
  memory.write8(kKeyboardHeadAddress, memory.read8(kKeyboardTailAddress));
  EXPECT_TRUE(keyboard.empty());
  EXPECT_FALSE(keyboard.take());
}

TEST(BiosKeyboardTest, CountsTheKeysAcrossTheRingsEnd) {
  Memory memory;
  BiosKeyboard keyboard(memory);
  EXPECT_EQ(keyboard.count(), 0);
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(keyboard.type({'k', 0x25}));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(keyboard.take());
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(keyboard.type({'k', 0x25}));  // the tail wraps
  EXPECT_EQ(keyboard.count(), 8);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(keyboard.type({'k', 0x25}));
  EXPECT_EQ(keyboard.count(), 15);  // full: one slot always stays free
}

}  // namespace
}  // namespace vemko::hw
