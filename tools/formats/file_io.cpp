/*
 * Moves whole files between disk and memory in binary mode, so line ends and byte values pass
 * unchanged. The byte functions go through the text functions, which hold the checks and build the
 * messages.
 */
#include "formats/file_io.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace vemko::tools {

Result<std::string> read_file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{path.string() + ": cannot be opened"};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return Failure{path.string() + ": read error"};
  return text;
}

Result<Bytes> read_file_bytes(const std::filesystem::path& path) {
  auto text = read_file_text(path);
  // The text reader's message already names the path, so it is passed on as it stands.
  if (!text) return Failure{text.error()};
  return Bytes(text->begin(), text->end());
}

std::string write_file_text(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  // The error code is not read: if the folder is still missing, the open below fails and reports
  // it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return path.string() + ": cannot be written";
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so the test after it also catches a write that fails only then.
  out.close();
  if (!out) return path.string() + ": write error";
  return {};
}

std::string write_file_bytes(const std::filesystem::path& path, const Bytes& bytes) {
  return write_file_text(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace vemko::tools
