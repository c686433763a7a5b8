#include "platform/numbered_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/dos_path.h"
#include "platform/text_field.h"

namespace vemko::platform {

namespace fs = std::filesystem;

namespace {

constexpr int kFirstNumber = 1;
constexpr int kLastNumber = 255;

bool valid_number(int number) { return number >= kFirstNumber && number <= kLastNumber; }

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return content;
}

// BASIC's binary open: read and write, the file created empty when it is missing; a file that
// cannot be written (read-only medium or attribute) is opened for reading, as DOS's default access
// falls back to.
std::optional<std::fstream> open_binary(const fs::path& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    if (ec) return std::nullopt;
    std::ofstream create(path, std::ios::binary);
    if (!create) return std::nullopt;
  }
  std::fstream stream(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!stream) stream.open(path, std::ios::in | std::ios::binary);
  if (!stream) return std::nullopt;
  return stream;
}

}  // namespace

struct NumberedFiles::OpenFile {
  FileMode mode = FileMode::kText;
  std::int32_t text_length_bytes = 0;     // text mode: the file as read at open
  std::optional<TextFieldReader> fields;  // text mode
  std::fstream stream;                    // binary mode
  std::int64_t position = 0;              // binary mode: offset of the next byte read
  std::int64_t stream_offset = -1;        // binary mode: where the stream stands, -1 unknown
};

namespace {
constexpr char kDosEndOfFile = 0x1A;
}  // namespace

NumberedFiles::NumberedFiles(fs::path root) : root_(std::move(root)) {}
NumberedFiles::~NumberedFiles() = default;

bool NumberedFiles::open(std::string_view dos_name, int number, FileMode mode) {
  if (!valid_number(number) || is_open(number)) return false;
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  if (mode == FileMode::kText) {
    const auto path = resolve_dos_path(root_, dos_name, PathUse::kExisting);
    if (!path) return false;
    auto content = read_whole_file(*path);
    if (!content) return false;
    file->text_length_bytes = static_cast<std::int32_t>(
        std::min<std::size_t>(content->size(), std::numeric_limits<std::int32_t>::max()));
    // A DOS editor ends its files with Ctrl+Z; text reads stop there.
    if (const auto end = content->find(kDosEndOfFile); end != std::string::npos)
      content->resize(end);
    file->fields.emplace(std::move(*content));
  } else {
    const auto path = resolve_dos_path(root_, dos_name, PathUse::kCreate);
    if (!path) return false;
    auto stream = open_binary(*path);
    if (!stream) return false;
    file->stream = std::move(*stream);
  }
  files_.emplace(number, std::move(file));
  return true;
}

void NumberedFiles::close(int number) { files_.erase(number); }

bool NumberedFiles::is_open(int number) const { return files_.contains(number); }

bool NumberedFiles::read_number(int number, std::int16_t& value) {
  const auto it = files_.find(number);
  if (it == files_.end() || it->second->mode != FileMode::kText) return false;
  const auto field = it->second->fields->read_number();
  if (!field) return false;
  value = *field;
  return true;
}

bool NumberedFiles::read_text(int number, std::string& text) {
  const auto it = files_.find(number);
  if (it == files_.end() || it->second->mode != FileMode::kText) return false;
  auto field = it->second->fields->read_text();
  if (!field) return false;
  text = std::move(*field);
  return true;
}

bool NumberedFiles::read_bytes(int number, std::span<std::uint8_t> destination,
                               std::optional<std::int32_t> position) {
  const auto it = files_.find(number);
  if (it == files_.end() || it->second->mode != FileMode::kBinary) return false;
  if (position && *position < 1) return false;
  OpenFile& file = *it->second;
  const std::int64_t offset = position ? std::int64_t{*position} - 1 : file.position;

  // Read into a buffer of our own first, so a failing stream leaves the destination untouched.
  // The stream is moved only when the read does not follow on from the last one: a palette is
  // read a byte at a time, and each seek would cost a system call.
  std::vector<std::uint8_t> bytes(destination.size(), 0);
  file.stream.clear();
  if (file.stream_offset != offset) {
    file.stream.seekg(offset);
    if (!file.stream) {
      file.stream_offset = -1;
      return false;
    }
  }
  file.stream.read(reinterpret_cast<char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
  const std::int64_t got = file.stream.gcount();
  if (file.stream.bad()) {
    file.stream_offset = -1;
    return false;
  }
  // At the end of the file the stream stops where it stopped; find it again next time.
  file.stream_offset = file.stream.eof() ? -1 : offset + got;
  // Past the end a read gives zeros without failing: a short or empty palette file reads as black.
  std::copy(bytes.begin(), bytes.end(), destination.begin());
  file.position = offset + static_cast<std::int64_t>(destination.size());
  return true;
}

std::optional<std::int32_t> NumberedFiles::length(int number) const {
  const auto it = files_.find(number);
  if (it == files_.end()) return std::nullopt;
  OpenFile& file = *it->second;
  if (file.mode == FileMode::kText) return file.text_length_bytes;
  file.stream.clear();
  file.stream_offset = -1;
  file.stream.seekg(0, std::ios::end);
  const std::int64_t length_bytes = file.stream.tellg();
  if (length_bytes < 0) return std::nullopt;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(length_bytes, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace vemko::platform
