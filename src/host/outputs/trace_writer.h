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

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/cd_rom_extension.h"
#include "hardware/port_bus.h"
#include "host/outputs/write_behind.h"

namespace vemko::host {

// The lines are buffered, a trace has many short ones. A write that fails (a full disk) is
// remembered and ends the writing: the file is cut back to its last whole line, and failure()
// says which file and the system's reason. Written behind, the buffer goes to the file on a thread
// of its own (host/outputs/write_behind.h), and a failure is known once that write has failed.
class TraceWriter {
 public:
  // Opens (and empties) the trace file; with `behind`, its writes happen off the caller's thread.
  explicit TraceWriter(const std::filesystem::path& path, bool behind = false);
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  // Closes it, if close() has not.
  ~TraceWriter();

  // Whether the file is open and no write so far has failed.
  bool ok() const { return fd_ >= 0 && !failed_.load(std::memory_order_acquire); }
  // "cannot write the trace file PATH: REASON" once a write or the close has failed; else empty.
  // Read it once ok() has said false.
  const std::string& failure() const { return failure_; }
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
  // Hands the buffer to the file: written at once, or behind.
  void flush();
  // Writes whole lines out; on a failure, keeps the reason and cuts the file to its whole lines.
  void write_out(std::string_view lines);
  void fail(int error_number);

  std::filesystem::path path_;
  int fd_ = -1;
  std::string buffer_;     // whole lines not yet written
  long long written_ = 0;  // the bytes in the file, always whole lines (the writing thread's)
  std::string failure_;    // written once, before failed_
  std::atomic<bool> failed_ = false;
  std::unique_ptr<WriteBehind<char>> behind_;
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
