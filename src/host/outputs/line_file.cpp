/*
 * Writes text to a file descriptor, in the caller's thread or through a WriteBehind whose callback
 * runs the same write_out. The first failure sticks, and later writes do nothing. Since write_now
 * bypasses the queue, it must come before the first queued write: both change written_.
 */
#include "host/outputs/line_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <utility>

namespace vemko::host {

LineFile::LineFile(const std::filesystem::path& path, std::string what, bool behind,
                   UnitEnd unit_end)
    : path_(path), what_(std::move(what)), unit_end_(unit_end) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    fail(errno);
    return;
  }
  if (behind)
    behind_ = std::make_unique<WriteBehind<char>>([this](std::span<const char> lines) {
      write_out({lines.data(), lines.size()});
    });
}

LineFile::~LineFile() { close(); }

void LineFile::write(std::string_view lines) {
  if (!ok() || lines.empty()) return;
  if (behind_) {
    behind_->post(lines);
  } else {
    write_out(lines);
  }
}

bool LineFile::write_now(std::string_view lines) {
  if (ok()) write_out(lines);
  return ok();
}

void LineFile::close() {
  if (fd_ < 0) return;
  behind_.reset();  // what waits is written first
  if (::close(fd_) != 0) fail(errno);
  fd_ = -1;
}

void LineFile::fail(int error_number) {
  // Keeps the first reason, and leaves failure_ unchanged once the flag has told other threads
  // they may read it.
  if (failed_) return;
  failure_ = "cannot write " + what_ + " " + path_.string() + ": " + std::strerror(error_number);
  failed_.store(true, std::memory_order_release);
}

// With every line a unit, "ab\ncd\n" cut at length 4 gives 3, the end of "ab\n". A line that ends
// no unit moves start but not whole, so it goes with its unfinished unit.
std::size_t LineFile::whole_units(std::string_view lines, std::size_t length) const {
  std::size_t whole = 0;
  for (std::size_t start = 0; start < length;) {
    const std::size_t end = lines.find('\n', start);
    if (end == std::string_view::npos || end >= length) break;
    if (!unit_end_ || unit_end_(lines.substr(start, end - start))) whole = end + 1;
    start = end + 1;
  }
  return whole;
}

void LineFile::write_out(std::string_view lines) {
  std::size_t done = 0;
  while (!failed_ && done < lines.size()) {
    const ssize_t n = ::write(fd_, lines.data() + done, lines.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    fail(errno);
    // What went out ends with a piece of a unit: the file keeps the units before it.
    const std::size_t whole = whole_units(lines, done);
    [[maybe_unused]] const int cut =
        whole < done
            ? ::ftruncate(fd_, static_cast<off_t>(written_ + static_cast<long long>(whole)))
            : 0;
    // Keeps written_ equal to the file's length after the cut: 100 bytes before, 4 gone out and 3
    // of them whole make 103.
    done = whole;
  }
  written_ += static_cast<long long>(done);
}

}  // namespace vemko::host
