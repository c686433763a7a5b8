/*
 * Builds calls by hand and compares the trace line of each with its exact text. Lines for function
 * 1510 show the request's header and block bytes; the others here show returned registers, and
 * which ones depends on the function.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/outputs/trace_writer.h"

namespace vemko::host {
namespace {

hw::MscdexCall call_of(std::uint16_t function, std::uint16_t cx_in, std::uint16_t ax,
                       std::uint16_t bx, std::uint16_t cx) {
  hw::MscdexCall call;
  call.function = function;
  call.cx_in = cx_in;
  call.result.ax = ax;
  call.result.bx = bx;
  call.result.cx = cx;
  return call;
}

TEST(TraceMscdexTest, EachCallGivesWhatItAskedAndWhatCameBack) {
  hw::MscdexCall request = call_of(0x1510, 4, 0x1510, 0x2AF0, 4);
  request.header = {0x1A, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x00, 0xF0, 0x2A, 0xab, 0x12, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  request.block = {0x02};
  hw::MscdexCall play = call_of(0x1510, 3, 0x1510, 0, 3);
  // The first byte is 0x0C, or 12, yet three bytes are expected in the line: as many as the header
  // holds. The block is left unset and shows as a dash.
  play.header = {0x0C, 0x00, 0x84};
  struct Case {
    hw::MscdexCall call;
    const char* line;
  };
  // The first call returns AX=0, which its line leaves out: 150B shows BX alone, while 150C shows
  // AX, BX and CX.
  const Case cases[] = {
      {call_of(0x150B, 4, 0, 0xADAD, 4), "mscdex 150B CX=0004 -> BX=ADAD"},
      {call_of(0x150B, 0, 0x150B, 0, 0), "mscdex 150B CX=0000 -> BX=0000"},
      {call_of(0x1500, 0, 0x1500, 1, 3), "mscdex 1500 CX=0000 -> BX=0001 CX=0003"},
      {request,
       "mscdex 1510 CX=0004 header=1A 00 0C 00 00 00 00 00 00 00 00 00 00 00 F0 2A AB 12 01 00 "
       "00 00 00 00 00 00 block=02"},
      {play, "mscdex 1510 CX=0003 header=0C 00 84 block=-"},
      {call_of(0x150C, 0, 0x150C, 0x0215, 0), "mscdex 150C CX=0000 -> AX=150C BX=0215 CX=0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(trace_line(c.call), c.line);
}

}  // namespace
}  // namespace vemko::host
