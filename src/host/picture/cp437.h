#pragma once
// Code page 437, the PC's character set, as Unicode: what the VGA's font draws for each byte.
// Bytes 1..31 and 127 are the font's graphic symbols (smileys, arrows, the house), not control
// codes; byte 0 draws nothing and reads as a blank.

#include <cstdint>
#include <string>
#include <string_view>

namespace vemko::host {

// The Unicode code point that the font's glyph for byte c stands for.
char32_t cp437_code_point(std::uint8_t c);

// A code page 437 byte string as UTF-8.
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace vemko::host
