#pragma once
// Hero frames "data\spr\vemko0.spr" .. "vemko2.spr": block files of 512 data bytes, 256 words
// stored column by column (word 16 * column + row, the left column first, each from the top).
// A word above 0 is an opaque pixel in the colour of its low 8 bits; 0 or below is transparent.
// Frame 0 stands, frame 1 walks left, frame 2 walks right.

#include <array>
#include <cstdint>
#include <optional>

#include "formats/bytes.h"
#include "formats/result.h"

namespace vemko::tools {

inline constexpr int kFrameSize = 16;
inline constexpr std::size_t kFrameDataBytes = 512;
inline constexpr int kHeroFrameCount = 3;

// Pixel (x, y) is element 16 * y + x: a colour, or nothing where the frame is transparent.
using HeroFrame = std::array<std::optional<std::uint8_t>, kFrameSize * kFrameSize>;

// Opaque colour c is written as the word c, colour 0 as 256 (a word of 0 would be transparent).
Bytes hero_frame_file_bytes(const HeroFrame& frame);
// Refused unless the block holds 512 bytes, or when a word lies outside 0..256: such a word looks
// the same as a word in that range, and keeping it as that would not give the file back.
Result<HeroFrame> parse_hero_frame_file(const Bytes& file);

}  // namespace vemko::tools
