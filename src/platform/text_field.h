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
//
// A number is read as far as its text forms one (a sign, digits, a fraction, an exponent with E or
// D), so "12abc" is 12; "&H" takes the hexadecimal digits after it as a value, so "&HFFFF" is out
// of range. Line feeds inside a number field are ignored. A field whose number is out of range is
// still used up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vemko::platform {

class TextFieldReader {
 public:
  // Reads fields from the whole text of a file, from its first character on.
  explicit TextFieldReader(std::string content) : content_(std::move(content)) {}

  // The next field as a signed 16-bit number; nothing when the read fails.
  std::optional<std::int16_t> read_number();
  // The next field as text; nothing when the read fails.
  std::optional<std::string> read_text();

 private:
  // Whether every character has been read.
  bool at_end() const;
  // Skips spaces (only character 32); false when that reaches the end.
  bool skip_spaces();
  // Step 4: spaces, then one comma or one carriage return with the line feed after it.
  void finish_field();

  std::string content_;
  std::size_t position_ = 0;
};

}  // namespace vemko::platform
