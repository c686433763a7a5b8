#include "host/outputs/trace_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "hardware/machine.h"
#include "support/temp_dir.h"

namespace vemko::host {
namespace {

TEST(TraceWriterTest, PortLinesHaveFourHexDigitsOfPortAndTwoOfByte) {
  struct Case {
    hw::PortAccess access;
    const char* line;
  };
  const Case cases[] = {
      {{true, 0x3C8, 0x00}, "out 03C8 00"},  {{false, 0x22E, 0xFF}, "in  022E FF"},
      {{true, 0xABCD, 0x0F}, "out ABCD 0F"}, {{false, 0x0001, 0xA0}, "in  0001 A0"},
      {{true, 0x0000, 0x3c}, "out 0000 3C"}, {{false, 0xFFFF, 0x09}, "in  FFFF 09"},
  };
  for (const Case& c : cases) EXPECT_EQ(trace_line(c.access), c.line);
}

// Written as it goes (a headless run) or behind, on a thread of its own (the window): the same
// file.
TEST(TraceWriterTest, WritesEveryBusAccessInOrderAndOtherLinesAsGiven) {
  for (const bool behind : {false, true}) {
    testing::TempDir dir;
    const auto path = dir.path() / "trace.txt";
    std::string expected =
        "out 03C8 05\nin  03C8 05\nmscdex 150B CX=0004 -> BX=ADAD\nin  02E0 FF\n";
    {
      hw::VirtualClock clock;
      hw::Machine machine{clock};
      TraceWriter trace(path, behind);
      ASSERT_TRUE(trace.ok());
      machine.ports().set_observer([&trace](const hw::PortAccess& access) { trace.port(access); });
      machine.ports().out(hw::kDacWriteIndexPort, 0x05);
      machine.ports().in(hw::kDacWriteIndexPort);
      trace.line("mscdex 150B CX=0004 -> BX=ADAD");
      machine.ports().in(0x2E0);  // nothing answers there
      // Enough lines for several of the buffer's writes.
      for (int n = 0; n < 20000; ++n) {
        const std::string line = "line " + std::to_string(n);
        trace.line(line);
        expected += line + "\n";
      }
      machine.ports().set_observer({});
      EXPECT_TRUE(trace.ok());
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text, expected) << (behind ? "behind" : "as it goes");
  }
}

// A write that fails on the writing thread is known to the caller, with the file and the reason.
TEST(TraceWriterTest, AWriteThatFailsBehindIsSaid) {
  TraceWriter trace("/dev/full", true);
  ASSERT_TRUE(trace.ok());
  for (int n = 0; n < 20000 && trace.ok(); ++n) trace.line("a line of the trace");
  trace.close();
  EXPECT_FALSE(trace.ok());
  EXPECT_EQ(trace.failure(), "cannot write the trace file /dev/full: No space left on device");
}

TEST(TraceWriterTest, AFileThatCannotBeOpenedIsNotOk) {
  testing::TempDir dir;
  TraceWriter trace(dir.path() / "missing" / "trace.txt");
  EXPECT_FALSE(trace.ok());
}

}  // namespace
}  // namespace vemko::host
