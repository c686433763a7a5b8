#include "host/trace_writer.h"

namespace vemko::host {

namespace {
constexpr std::size_t kBufferBytes = 1 << 16;
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

TraceWriter::TraceWriter(const std::filesystem::path& path) : buffer_(kBufferBytes) {
  // The buffer must be in place before the file opens for the stream to use it.
  out_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  out_.open(path, std::ios::binary | std::ios::trunc);
}

TraceWriter::~TraceWriter() { out_.flush(); }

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

void TraceWriter::port(const hw::PortAccess& access) {
  const std::string text = trace_line(access);
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  out_.put('\n');
}

void TraceWriter::line(std::string_view text) {
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  out_.put('\n');
}

}  // namespace vemko::host
