#include "cdaudio/mscdex_calls.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_redirector.h"
#include "support/game_fixture.h"

namespace vemko {
namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(MscdexBytesTest, HighAndLowBytesOfSignedValues) {
  struct Case {
    std::int16_t v;
    std::int16_t high, low;
  };
  const Case cases[] = {
      {-1, 255, 255}, {-32768, 128, 0},  {256, 1, 0},     {255, 0, 255},
      {0, 0, 0},      {32767, 127, 255}, {-16, 255, 240},
  };
  for (const Case& c : cases) {
    const std::int16_t v = c.v;
    EXPECT_EQ(HighByte(v), c.high) << c.v;
    EXPECT_EQ(LowByte(v), c.low) << c.v;
    EXPECT_EQ(v, c.v);
  }
}

TEST(MscdexRoutineTest, EachCallsRoutineFollowsItsTemplate) {
  const std::int16_t high_offset = static_cast<std::int16_t>(0xFFF0);
  struct Case {
    std::uint16_t call;
    std::int16_t drive, result, segment, offset;
    std::string routine;
  };
  const Case cases[] = {
      {0x1500, 0, high_offset, 0, 0,
       bytes({0xB8, 0x00, 0x15, 0xB9, 0x00, 0x00, 0xCD, 0x2F, 0x89, 0x0E, 0xF0, 0xFF, 0xCB})},
      {0x150B, 4, 0x0123, 0, 0,
       bytes({0xB8, 0x0B, 0x15, 0xBB, 0x00, 0x00, 0xB9, 0x04, 0x00, 0xCD, 0x2F, 0x89, 0x1E, 0x23,
              0x01, 0xCB})},
      {0x150B, 3, high_offset, 0, 0,
       bytes({0xB8, 0x0B, 0x15, 0xBB, 0x00, 0x00, 0xB9, 0x03, 0x00, 0xCD, 0x2F, 0x89, 0x1E, 0xF0,
              0xFF, 0xCB})},
      {0x1510, 3, 0, 0x0060, static_cast<std::int16_t>(0x8A02),
       bytes({0xB8, 0x10, 0x15, 0xB9, 0x03, 0x00, 0xBB, 0x60, 0x00, 0x8E, 0xC3, 0xBB, 0x02, 0x8A,
              0xCD, 0x2F, 0xCB})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildMscdexRoutine(c.call, c.drive, c.result, c.segment, c.offset), c.routine)
        << std::hex << c.call;
  }
}

class CallMscdexTest : public testing::GameFixture {
 protected:
  CallMscdexTest() {
    platform.data_segment().set_interrupt_2f([this](hw::CpuRegisters& r) { redirector(r); });
  }
  testing::FakeRedirector redirector{machine.memory()};
};

TEST_F(CallMscdexTest, TheRoutinesResultVariableGivesTheAnswer) {
  EXPECT_EQ(CallMscdex(game, kMscdexDriveLetters), 3);
  EXPECT_EQ(CallMscdex(game, kMscdexDriveCheck, 3), static_cast<std::int16_t>(0xADAD));
  ASSERT_EQ(redirector.calls.size(), 2u);
  EXPECT_EQ(redirector.calls[0].ax, 0x1500);
  EXPECT_EQ(redirector.calls[0].cx, 0);
  EXPECT_EQ(redirector.calls[1].ax, 0x150B);
  EXPECT_EQ(redirector.calls[1].bx, 0);
  EXPECT_EQ(redirector.calls[1].cx, 3);
}

TEST_F(CallMscdexTest, ARequestCallHandsOverTheHeadersFarAddress) {
  EXPECT_EQ(CallMscdex(game, kMscdexSendRequest, 3, 0x0060, 0x0456), 0);
  ASSERT_EQ(redirector.calls.size(), 1u);
  EXPECT_EQ(redirector.calls[0].ax, 0x1510);
  EXPECT_EQ(redirector.calls[0].cx, 3);
  EXPECT_EQ(redirector.calls[0].es, 0x0060);
  EXPECT_EQ(redirector.calls[0].bx, 0x0456);
}

TEST_F(CallMscdexTest, WhenNothingAnswersBothQuestionsGiveZero) {
  platform.data_segment().set_interrupt_2f({});
  EXPECT_EQ(CallMscdex(game, kMscdexDriveLetters), 0);
  EXPECT_EQ(CallMscdex(game, kMscdexDriveCheck, 0), 0);
}

TEST_F(CallMscdexTest, EachRoutineIsReleasedAfterItsCall) {
  // A call's blocks are all given back: the next block lands where the first one did.
  const std::uint16_t before = platform.data_segment().allocate(2);
  platform.data_segment().release(before);
  for (int i = 0; i < 100; ++i) CallMscdex(game, kMscdexDriveLetters);
  EXPECT_EQ(platform.data_segment().allocate(2), before);
}

}  // namespace
}  // namespace vemko
