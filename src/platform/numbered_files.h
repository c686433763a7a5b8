#pragma once
// The game's files, used by number (1..255) as DOS programs did.
//
// Text mode: read-only, refused when the file is missing; the whole file is read at the open and
// its fields are read with TextFieldReader, up to its first Ctrl+Z (0x1A), the end of a DOS text
// file. Binary mode: read and write; a missing file is first
// created empty (refused when it cannot be); an existing file that cannot be written is opened for
// reading. Opening is refused when the number is outside 1..255 or open already (that file stays
// open), or when the name is refused (see resolve_dos_path). Every refused operation leaves its
// target as it was.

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
  // Files under the game's directory `root`, none open.
  explicit NumberedFiles(std::filesystem::path root);
  // Closes every file still open.
  ~NumberedFiles();
  NumberedFiles(const NumberedFiles&) = delete;
  NumberedFiles& operator=(const NumberedFiles&) = delete;

  // Opens a DOS name under the game's directory as file `number`; false when refused.
  bool open(std::string_view dos_name, int number, FileMode mode);
  // Closing a number that is not open does nothing.
  void close(int number);
  // Whether a file is open under `number`.
  bool is_open(int number) const;

  // The next field of a text-mode file as a number; false, `value` untouched, when it fails.
  bool read_number(int number, std::int16_t& value);
  // The next field of a text-mode file as text; false, `text` untouched, when it fails.
  bool read_text(int number, std::string& text);

  // Fills `destination` from a binary-mode file, from its current position or from the 1-based
  // position p (file offset p - 1); bytes past the end read as 0 without failure. The current
  // position then stands after the bytes read. Refused (and `destination` untouched) on a number
  // not open in binary mode or a position below 1.
  bool read_bytes(int number, std::span<std::uint8_t> destination,
                  std::optional<std::int32_t> position = std::nullopt);

  // The file's length in bytes (either mode); nothing on a number not open.
  std::optional<std::int32_t> length(int number) const;

 private:
  struct OpenFile;
  std::filesystem::path root_;
  std::map<int, std::unique_ptr<OpenFile>> files_;
};

}  // namespace vemko::platform
