#pragma once
// The trace of a run (--trace): one line for each port access and each CD-ROM extension call, in
// the order they happen, hex in upper case.
//
//   out 03C8 00     a port write: port, byte written
//   in  022E FF     a port read: port, byte read

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/port_bus.h"

namespace vemko::host {

class TraceWriter {
 public:
  // Opens (and empties) the trace file.
  explicit TraceWriter(const std::filesystem::path& path);
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  // Writes out what is still buffered.
  ~TraceWriter();

  // Whether the file is open and every line so far was written.
  bool ok() const { return static_cast<bool>(out_); }
  // One port access as its trace line.
  void port(const hw::PortAccess& access);
  // Any other line, as it is; the line end is added.
  void line(std::string_view text);

 private:
  std::vector<char> buffer_;  // the stream's buffer: a trace has many short lines
  std::ofstream out_;
};

// A port access as its trace line, without the line end ("out 03C8 00").
std::string trace_line(const hw::PortAccess& access);

}  // namespace vemko::host
