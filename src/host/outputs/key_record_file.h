#pragma once
// The key record's file (--record), written behind: the window hands over the lines of each key
// (its waits, then the key, or the end: a piece) while the machine is held, and a disk that is
// slow for a moment must not hold the machine, and with it the sound, as well. The pieces go out
// whole and in order on a thread of their own (host/outputs/write_behind.h), each as soon as it
// comes, so that the record survives a run that is killed. A write that fails cuts the file back
// to the end of the last piece written whole and ends the writing; failure() then says which file
// and the system's reason.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/outputs/write_behind.h"

namespace vemko::host {

class KeyRecordFile {
 public:
  // Opens (and empties) the file; nothing, and "cannot write the key record PATH" in `error`, when
  // it cannot.
  static std::unique_ptr<KeyRecordFile> open(const std::filesystem::path& path, std::string& error);
  // Closes it, if close() has not.
  ~KeyRecordFile();
  KeyRecordFile(const KeyRecordFile&) = delete;
  KeyRecordFile& operator=(const KeyRecordFile&) = delete;

  // Writes `piece` at once, before anything is handed over: whether it went.
  bool write_now(std::string_view piece);
  // Hands `piece` over, to be written after every piece before it. Never waits for a write.
  void post(std::string_view piece);
  // Writes what waits and closes the file.
  void close();

  // Whether a write or the close has failed.
  bool failed() const { return failed_.load(std::memory_order_acquire); }
  // "cannot write the key record PATH: REASON" once failed() says so; else empty.
  const std::string& failure() const { return failure_; }

 private:
  KeyRecordFile(const std::filesystem::path& path, int fd);
  // Writes the pieces in `text` one by one, each whole.
  void write_out(std::string_view text);
  // Writes a piece whole, or cuts the file back to the pieces before it and fails.
  void write_piece(std::string_view piece);
  void fail(int error_number);

  std::filesystem::path path_;
  int fd_;
  long long whole_ = 0;  // the bytes of the pieces written whole (the writing thread's)
  std::string failure_;  // written once, before failed_
  std::atomic<bool> failed_ = false;
  std::unique_ptr<WriteBehind<char>> behind_;
};

}  // namespace vemko::host
