#pragma once
// A text file the run writes as it goes, lines at a time: the trace (--trace) and the key record
// (--record). The lines go out at once, or, for the window, behind, on a thread of their own
// (host/outputs/write_behind.h), so that a disk that is slow for a moment does not hold the
// machine, and with it the sound. A write that fails ends the writing: the file is cut back to the
// end of its last whole unit (each line, or the lines up to one that ends a unit: a recorded key
// with its waits), and failure() says which file and the system's reason.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/outputs/write_behind.h"

namespace vemko::host {

class LineFile {
 public:
  // Whether a line (without its end) ends a unit.
  using UnitEnd = bool (*)(std::string_view line);

  // Opens (and empties) the file; `what` names it in the failure's line ("the trace file"). Each
  // line is a unit unless `unit_end` says which end one.
  LineFile(const std::filesystem::path& path, std::string what, bool behind,
           UnitEnd unit_end = nullptr);
  // Closes it, if close() has not.
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Whether the file is open and no write so far has failed. Any thread.
  bool ok() const { return fd_ >= 0 && !failed_.load(std::memory_order_acquire); }
  // "cannot write WHAT PATH: REASON" once a write, the open or the close has failed; else empty.
  // Read it once ok() has said false.
  const std::string& failure() const { return failure_; }

  // Whole units: written at once, or handed over to be written after all before them (never
  // waiting for a write).
  void write(std::string_view lines);
  // Whole units written at once, before anything is handed over: whether they went.
  bool write_now(std::string_view lines);
  // Writes what waits and closes the file; ok() tells whether all of it went.
  void close();

 private:
  void write_out(std::string_view lines);
  // Where the last whole unit in `lines` up to `length` ends.
  std::size_t whole_units(std::string_view lines, std::size_t length) const;
  void fail(int error_number);

  std::filesystem::path path_;
  std::string what_;
  UnitEnd unit_end_;
  int fd_ = -1;
  long long written_ = 0;  // the bytes in the file, always whole units (the writing thread's)
  std::string failure_;    // written once, before failed_
  std::atomic<bool> failed_ = false;
  std::unique_ptr<WriteBehind<char>> behind_;
};

}  // namespace vemko::host
