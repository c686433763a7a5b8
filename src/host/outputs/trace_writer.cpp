#include "host/outputs/trace_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vemko::host {

namespace {
constexpr std::size_t kBufferBytes = 1 << 16;
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

TraceWriter::TraceWriter(const std::filesystem::path& path, bool behind) : path_(path) {
  buffer_.reserve(kBufferBytes + 256);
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

TraceWriter::~TraceWriter() { close(); }

void TraceWriter::close() {
  if (fd_ < 0) return;
  flush();
  behind_.reset();  // what waits is written first
  if (::close(fd_) != 0 && !failed_) fail(errno);
  fd_ = -1;
}

void TraceWriter::fail(int error_number) {
  if (failed_) return;
  failure_ = "cannot write the trace file " + path_.string() + ": " + std::strerror(error_number);
  failed_.store(true, std::memory_order_release);
}

void TraceWriter::append(std::string_view text) {
  if (!ok()) return;
  buffer_.append(text);
  buffer_ += '\n';
  if (buffer_.size() >= kBufferBytes) flush();
}

void TraceWriter::flush() {
  if (behind_) {
    if (!buffer_.empty()) behind_->post(buffer_);
  } else {
    write_out(buffer_);
  }
  buffer_.clear();
}

void TraceWriter::write_out(std::string_view lines) {
  std::size_t done = 0;
  while (!failed_ && done < lines.size()) {
    const ssize_t n = ::write(fd_, lines.data() + done, lines.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    fail(errno);
    // What went out of the buffer ends with a piece of a line: the file keeps the lines before.
    const auto line_end = lines.rfind('\n', done == 0 ? 0 : done - 1);
    const std::size_t whole = done == 0 || line_end == std::string::npos ? 0 : line_end + 1;
    [[maybe_unused]] const int cut =
        whole < done
            ? ::ftruncate(fd_, static_cast<off_t>(written_ + static_cast<long long>(whole)))
            : 0;
    done = whole;
  }
  written_ += static_cast<long long>(done);
}

std::string trace_line(const hw::PortAccess& access) {
  // "out " and "in  " are the same width, so the ports line up.
  std::string text = access.is_write ? "out 0000 00" : "in  0000 00";
  for (int digit = 0; digit < 4; ++digit) {
    text[static_cast<std::size_t>(7 - digit)] = kHexDigits[(access.port >> (4 * digit)) & 0xF];
  }
  text[9] = kHexDigits[access.value >> 4];
  text[10] = kHexDigits[access.value & 0xF];
  return text;
}

namespace {

void append_hex(std::string& text, unsigned value, int digits) {
  for (int digit = digits - 1; digit >= 0; --digit)
    text += kHexDigits[(value >> (4 * digit)) & 0xF];
}

void append_register(std::string& text, const char* name, std::uint16_t value) {
  text += ' ';
  text += name;
  text += '=';
  append_hex(text, value, 4);
}

void append_bytes(std::string& text, const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) text += '-';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ' ';
    append_hex(text, bytes[i], 2);
  }
}

}  // namespace

std::string trace_line(const hw::MscdexCall& call) {
  std::string text = "mscdex ";
  append_hex(text, call.function, 4);
  append_register(text, "CX", call.cx_in);
  switch (call.function) {
    case hw::kFunctionDriveLetters:
      text += " ->";
      append_register(text, "BX", call.result.bx);
      append_register(text, "CX", call.result.cx);
      break;
    case hw::kFunctionDriveCheck:
      text += " ->";
      append_register(text, "BX", call.result.bx);
      break;
    case hw::kFunctionSendRequest:
      text += " header=";
      append_bytes(text, call.header);
      text += " block=";
      append_bytes(text, call.block);
      break;
    default:
      text += " ->";
      append_register(text, "AX", call.result.ax);
      append_register(text, "BX", call.result.bx);
      append_register(text, "CX", call.result.cx);
      break;
  }
  return text;
}

void TraceWriter::mscdex(const hw::MscdexCall& call) { line(trace_line(call)); }

void TraceWriter::port(const hw::PortAccess& access) { append(trace_line(access)); }

void TraceWriter::line(std::string_view text) { append(text); }

}  // namespace vemko::host
