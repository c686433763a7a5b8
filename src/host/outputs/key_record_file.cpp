#include "host/outputs/key_record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

namespace vemko::host {

std::unique_ptr<KeyRecordFile> KeyRecordFile::open(const std::filesystem::path& path,
                                                   std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot write the key record " + path.string();
    return nullptr;
  }
  return std::unique_ptr<KeyRecordFile>(new KeyRecordFile(path, fd));
}

KeyRecordFile::KeyRecordFile(const std::filesystem::path& path, int fd) : path_(path), fd_(fd) {}

KeyRecordFile::~KeyRecordFile() { close(); }

bool KeyRecordFile::write_now(std::string_view piece) {
  write_out(piece);
  return !failed();
}

void KeyRecordFile::post(std::string_view piece) {
  if (failed() || fd_ < 0 || piece.empty()) return;
  if (!behind_)
    behind_ = std::make_unique<WriteBehind<char>>([this](std::span<const char> text) {
      write_out({text.data(), text.size()});
    });
  behind_->post(piece);
}

void KeyRecordFile::close() {
  if (fd_ < 0) return;
  behind_.reset();  // what waits is written first
  if (::close(fd_) != 0) fail(errno);
  fd_ = -1;
}

void KeyRecordFile::fail(int error_number) {
  if (failed()) return;
  failure_ = "cannot write the key record " + path_.string() + ": " + std::strerror(error_number);
  failed_.store(true, std::memory_order_release);
}

void KeyRecordFile::write_out(std::string_view text) {
  // What came since the last write may hold several keys: each is written on its own, so that a
  // failure keeps every key before it.
  while (!text.empty() && !failed()) {
    std::size_t end = 0;
    do {
      const std::size_t line_end = text.find('\n', end);
      const bool wait = text.substr(end).starts_with("wait ");
      end = line_end == std::string_view::npos ? text.size() : line_end + 1;
      if (!wait) break;
    } while (end < text.size());
    write_piece(text.substr(0, end));
    text.remove_prefix(end);
  }
}

void KeyRecordFile::write_piece(std::string_view piece) {
  std::size_t done = 0;
  while (!failed() && done < piece.size()) {
    const ssize_t n = ::write(fd_, piece.data() + done, piece.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    fail(errno);
    // A piece cut short is taken off again: the record ends with its last whole key.
    [[maybe_unused]] const int cut = done > 0 ? ::ftruncate(fd_, static_cast<off_t>(whole_)) : 0;
    return;
  }
  whole_ += static_cast<long long>(done);
}

}  // namespace vemko::host
