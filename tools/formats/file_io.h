#pragma once
// Whole files in and out, for the converters and the content builder.

#include <filesystem>
#include <string>

#include "formats/bytes.h"
#include "formats/result.h"

namespace vemko::tools {

// The file's bytes, or why it cannot be read.
Result<Bytes> read_file_bytes(const std::filesystem::path& path);
// The file's bytes as a string (the game's texts are byte strings).
Result<std::string> read_file_text(const std::filesystem::path& path);
// Writes the bytes, making the folders it needs; the error is empty on success.
std::string write_file_bytes(const std::filesystem::path& path, const Bytes& bytes);
std::string write_file_text(const std::filesystem::path& path, const std::string& text);

}  // namespace vemko::tools
