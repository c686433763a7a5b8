/*
 * Formats port accesses and CD-ROM extension calls as text and gathers the lines in a buffer,
 * handed to the file in blocks of about 64 KiB. Every line passes through append(), which keeps
 * them in the order of the calls; close(), which the destructor also runs, hands over the rest.
 */
#include "host/outputs/trace_writer.h"

namespace vemko::host {

namespace {
constexpr std::size_t kBufferBytes = 1 << 16;
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

TraceWriter::TraceWriter(const std::filesystem::path& path, bool behind)
    : file_(path, "the trace file", behind) {
  // The spare 256 bytes let the line that crosses the limit fit without the buffer growing.
  buffer_.reserve(kBufferBytes + 256);
}

TraceWriter::~TraceWriter() { close(); }

void TraceWriter::close() {
  flush();
  file_.close();
}

void TraceWriter::append(std::string_view text) {
  // Once the file has failed, lines are dropped here, so the buffer cannot pile up.
  if (!ok()) return;
  buffer_.append(text);
  buffer_ += '\n';
  // Tested only after the line end is added, so a block never stops in the middle of a line.
  if (buffer_.size() >= kBufferBytes) flush();
}

void TraceWriter::flush() {
  file_.write(buffer_);
  buffer_.clear();
}

std::string trace_line(const hw::PortAccess& access) {
  // "out " and "in  " are the same width, so the ports line up.
  std::string text = access.is_write ? "out 0000 00" : "in  0000 00";
  for (int digit = 0; digit < 4; ++digit) {
    // Digit 0 is the lowest and goes to index 7: port 03C8h puts 8 there, then C, 3 and 0 at 6, 5
    // and 4.
    text[static_cast<std::size_t>(7 - digit)] = kHexDigits[(access.port >> (4 * digit)) & 0xF];
  }
  text[9] = kHexDigits[access.value >> 4];
  text[10] = kHexDigits[access.value & 0xF];
  return text;
}

namespace {

// Highest digit first, padded with zeros: 5 in four digits gives 0005. Bits above the asked digits
// are dropped.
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
    // A function without a case of its own shows AX too.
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
