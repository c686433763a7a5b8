// Only the keys the program read go into a recorded game; keys thrown away by the key wait's flush
// do not, or the replay would hand them to the program.

#include "host/key_read_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hardware/bios_keyboard.h"
#include "hardware/memory.h"

namespace vemko::host {
namespace {

// The program's side as the platform does it: each wait and each look at the keyboard is a host
// call first; the key wait flushes by copying the tail's low byte into the head.
class ProgramModel {
 public:
  ProgramModel() : keyboard_(memory_) {}

  void type(char c, double at_s) {
    const hw::BiosKey key{static_cast<std::uint8_t>(c), 0x10};
    ASSERT_TRUE(keyboard_.type(key));
    tracker_.typed(key, at_s);
  }
  void wait() { call(true); }
  bool read_key() {
    call(false);
    return keyboard_.take().has_value();
  }
  void flush() {
    call(false);  // reading the tail pointer is a look at the BIOS data area
    memory_.write8(hw::kKeyboardHeadAddress, memory_.read8(hw::kKeyboardTailAddress));
  }
  // The key wait as the game has it, answered by key `c` typed during its wait.
  void key_wait_answered_by(char c, double at_s) {
    flush();
    ASSERT_FALSE(read_key());
    wait();
    type(c, at_s);
    ASSERT_TRUE(read_key());
  }
  // The run ends: the host's last look.
  void end() { call(false); }

  std::string read_keys;  // characters recorded as read, in order
  std::vector<double> read_times_s;
  hw::Memory& memory() { return memory_; }

 private:
  void call(bool is_wait) {
    for (const auto& typed : tracker_.on_host_call(keyboard_.count(), is_wait)) {
      read_keys += static_cast<char>(typed.key.character);
      read_times_s.push_back(typed.at_s);
    }
  }

  hw::Memory memory_;
  hw::BiosKeyboard keyboard_;
  KeyReadTracker tracker_;
};

TEST(KeyReadTrackerTest, KeysThatAnswerKeyWaitsAreRecordedWithTheTimesTheyWereTyped) {
  ProgramModel program;
  program.key_wait_answered_by('a', 1.5);
  program.key_wait_answered_by('b', 2.25);
  program.key_wait_answered_by('c', 4.0);
  program.end();  // the last key ended the program
  EXPECT_EQ(program.read_keys, "abc");
  EXPECT_EQ(program.read_times_s, (std::vector<double>{1.5, 2.25, 4.0}));
}

TEST(KeyReadTrackerTest, ALoneKeyTypedWhileTheProgramWorkedIsFlushedAndNotRecorded) {
  ProgramModel program;
  program.key_wait_answered_by('a', 1.0);
  program.type('x', 1.1);  // the program is drawing the next screen
  program.key_wait_answered_by('b', 3.0);
  program.end();
  EXPECT_EQ(program.read_keys, "ab");
}

TEST(KeyReadTrackerTest, ASecondKeyTypedInTheSameWaitIsFlushedByTheNextKeyWait) {
  ProgramModel program;
  program.flush();
  ASSERT_FALSE(program.read_key());
  program.wait();
  program.type('a', 1.0);
  program.type('x', 1.05);
  ASSERT_TRUE(program.read_key());
  program.key_wait_answered_by('b', 2.0);
  program.end();
  EXPECT_EQ(program.read_keys, "ab");
}

TEST(KeyReadTrackerTest, SeveralKeysFlushedAtOnceAreNotRecorded) {
  ProgramModel program;
  program.type('x', 0.5);
  program.type('y', 0.6);
  program.type('z', 0.7);
  program.key_wait_answered_by('a', 2.0);
  program.end();
  EXPECT_EQ(program.read_keys, "a");
}

TEST(KeyReadTrackerTest, KeysReadOneAfterAnotherWithoutAFlushAreAllRecorded) {
  // The shake reads the keyboard on every pass, after each frame's wait.
  ProgramModel program;
  program.wait();
  program.type('a', 1.0);
  program.type('b', 1.0);
  ASSERT_TRUE(program.read_key());
  program.wait();
  ASSERT_TRUE(program.read_key());
  program.end();
  EXPECT_EQ(program.read_keys, "ab");
}

TEST(KeyReadTrackerTest, PointersRewrittenOtherwiseStartTheCountAfresh) {
  ProgramModel program;
  program.wait();
  program.type('a', 1.0);
  // The program moves the head backwards: more keys than were typed seem to be waiting.
  program.memory().write16(hw::kKeyboardHeadAddress, 0x3A);
  program.end();
  EXPECT_EQ(program.read_keys, "");
  program.key_wait_answered_by('b', 2.0);
  program.end();
  EXPECT_EQ(program.read_keys, "b");
}

}  // namespace
}  // namespace vemko::host
