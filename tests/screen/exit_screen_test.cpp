/*
 * Runs ExitScreen until it throws ProgramEnd, with a fake handler on interrupt 2Fh, and checks the
 * exit status, the one request sent to the drive, and that it follows the key press.
 */
#include "screen/exit_screen.h"

#include <gtest/gtest.h>

#include "platform/program_end.h"
#include "support/fake_redirector.h"
#include "support/game_fixture.h"

namespace vemko {
namespace {

class ExitScreenCdTest : public testing::GameFixture {
 protected:
  ExitScreenCdTest() {
    // The time is taken before the fake records the call, while its list is still empty, so
    // first_call_s holds the first interrupt's time only.
    platform.data_segment().set_interrupt_2f([this](hw::CpuRegisters& r) {
      if (redirector.calls.empty()) first_call_s = clock.now_s();
      redirector(r);
    });
  }
  int end_status() {
    try {
      ExitScreen(game);
    } catch (const platform::ProgramEnd& end) {
      return end.status;
    }
    // Reached only when ExitScreen returns normally; -1 also fails the callers' comparison with 0.
    ADD_FAILURE() << "ExitScreen returned";
    return -1;
  }
  testing::FakeRedirector redirector{machine.memory()};
  double first_call_s = -1;
};

TEST_F(ExitScreenCdTest, AfterTheKeyTheDriveIsResetAndTheProgramEnds) {
  type_at(1.0, testing::kEnter);
  EXPECT_EQ(end_status(), 0);
  ASSERT_EQ(redirector.requests.size(), 1u);
  EXPECT_EQ(redirector.requests[0].header[0], 26);
  EXPECT_EQ(redirector.requests[0].header[2], 12);
  EXPECT_EQ(redirector.requests[0].block, std::vector<std::uint8_t>{2});
  EXPECT_GE(first_call_s, 1.0);  // after the key, not before it
}

TEST_F(ExitScreenCdTest, WithoutTheExtensionTheProgramStillEndsWithStatusZero) {
  platform.data_segment().set_interrupt_2f({});
  type_at(1.0, testing::kEnter);
  EXPECT_EQ(end_status(), 0);
  EXPECT_EQ(machine.vga().mode(), hw::Vga::Mode::kText80x25);
}

}  // namespace
}  // namespace vemko
