#pragma once
// The trace of a run (--trace): one line for each port access and each CD-ROM extension call, in
// the order they happen, hex in upper case.
//
//   out 03C8 00     a port write: port, byte written
//   in  022E FF     a port read: port, byte read
//   mscdex 150B CX=0004 -> BX=ADAD
//                   a CD-ROM extension call: function, CX on entry, what came back; for 1510h
//                   the request header as sent and its control block after the answer (- for
//                   none) instead

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/cd_rom_extension.h"
#include "hardware/port_bus.h"
#include "host/outputs/line_file.h"

namespace vemko::host {

// The lines are buffered, a trace has many short ones, and go to a LineFile
// (host/outputs/line_file.h): a write that fails (a full disk) ends the writing, the file cut
// back to its last whole line. Written behind, a failure is known once that write has failed.
class TraceWriter {
 public:
  // Opens (and empties) the trace file; with `behind`, its writes happen off the caller's thread.
  explicit TraceWriter(const std::filesystem::path& path, bool behind = false);
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  // Closes it, if close() has not.
  ~TraceWriter();

  // Whether the file is open and no write so far has failed.
  bool ok() const { return file_.ok(); }
  // "cannot write the trace file PATH: REASON" once a write or the close has failed; else empty.
  // Read it once ok() has said false.
  const std::string& failure() const { return file_.failure(); }
  // Writes out what is still buffered and closes the file; ok() tells whether all of it went.
  void close();
  // One port access as its trace line.
  void port(const hw::PortAccess& access);
  // One CD-ROM extension call as its trace line.
  void mscdex(const hw::MscdexCall& call);
  // Any other line, as it is; the line end is added.
  void line(std::string_view text);

 private:
  void append(std::string_view text);
  void flush();

  LineFile file_;
  std::string buffer_;  // whole lines not yet handed to the file
};

// A port access as its trace line, without the line end ("out 03C8 00").
std::string trace_line(const hw::PortAccess& access);
// A CD-ROM extension call as its trace line, without the line end:
//   1500h  "mscdex 1500 CX=0000 -> BX=0001 CX=0003"
//   150Bh  "mscdex 150B CX=0004 -> BX=ADAD"
//   1510h  "mscdex 1510 CX=0004 header=1A 00 0C ... block=02"
//   others "mscdex 150C CX=0000 -> AX=1500 BX=0215 CX=0000"
std::string trace_line(const hw::MscdexCall& call);

}  // namespace vemko::host
