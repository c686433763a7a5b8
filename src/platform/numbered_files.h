#pragma once
// The game's files, used by number (1..255) as DOS programs did.
//
// Text mode: read-only, refused when the file is missing; fields are read with TextFieldReader.
// Binary mode: read and write; a missing file is first created empty (refused when it cannot be);
// an existing file that cannot be written is opened for reading. Opening is refused when the number
// is open already (that file stays open) or a name part holds a second dot.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vemko::platform {

enum class FileMode { kText, kBinary };

class NumberedFiles {
 public:
  explicit NumberedFiles(std::filesystem::path root);
  ~NumberedFiles();
  NumberedFiles(const NumberedFiles&) = delete;
  NumberedFiles& operator=(const NumberedFiles&) = delete;

  // Opens a DOS name under the game's directory as file `number`; false when refused.
  bool open(std::string_view dos_name, int number, FileMode mode);
  // Closing a number that is not open does nothing.
  void close(int number);
  bool is_open(int number) const;

  // The next field of a text-mode file; the target is left as it was when the read fails.
  bool read_number(int number, std::int16_t& value);
  bool read_text(int number, std::string& text);

  // Fills `destination` from a binary-mode file, from its current position or from the 1-based
  // position p (file offset p - 1); bytes past the end read as 0 without failure. Refused (and
  // `destination` untouched) on a number not open in binary mode or a position below 1.
  bool read_bytes(int number, std::span<std::uint8_t> destination,
                  std::optional<std::int32_t> position = std::nullopt);

  // The file's length in bytes; nothing on a number not open.
  std::optional<std::int32_t> length(int number) const;

 private:
  struct OpenFile;
  std::filesystem::path root_;
  std::map<int, std::unique_ptr<OpenFile>> files_;
};

}  // namespace vemko::platform
