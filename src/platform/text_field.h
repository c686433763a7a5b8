#pragma once
// Sequential reading of fields from a text file, one field a read, the way the game reads its
// menu and map files.
//
//  1. Spaces are skipped; the end of the file here fails the read.
//  2. A number runs to the next space, comma or carriage return. A text that starts with a
//     double quote runs to the next double quote, commas and line ends included, unchanged;
//     any other text runs to the next comma or carriage return, line feeds dropped, trailing
//     spaces removed. The end of the file also ends a field; a carriage return met first gives an
//     empty field (number 0, empty text).
//  3. A number is decimal (hexadecimal after "&H"); a fraction rounds to nearest, halves to even;
//     text that is no number gives 0; outside -32768..32767 the read fails.
//  4. Then spaces are skipped and one comma, or one carriage return with the line feed after it,
//     is consumed; any other character stays for the next field.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vemko::platform {

class TextFieldReader {
 public:
  explicit TextFieldReader(std::string content) : content_(std::move(content)) {}

  // The next field as a signed 16-bit number; nothing when the read fails.
  std::optional<std::int16_t> read_number();
  // The next field as text; nothing when the read fails.
  std::optional<std::string> read_text();

 private:
  std::string content_;
  std::size_t position_ = 0;
};

}  // namespace vemko::platform
