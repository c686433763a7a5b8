/*
 * Converts a hero frame between optional pixels in row order and the 16-bit words of its block
 * file, which run column by column. Writing and parsing use the same two loops, so a parsed frame
 * writes the same data words again.
 */
#include "formats/hero_frame.h"

#include <string>

#include "formats/block_file.h"

namespace vemko::tools {

namespace {
// Above 0, so opaque, yet its low 8 bits are 0: opaque colour 0.
constexpr std::uint16_t kOpaqueBlack = 256;
}

Bytes hero_frame_file_bytes(const HeroFrame& frame) {
  Block block;
  block.data.reserve(kFrameDataBytes);
  for (int column = 0; column < kFrameSize; ++column) {
    for (int row = 0; row < kFrameSize; ++row) {
      const auto& pixel = frame[kFrameSize * row + column];
      std::uint16_t word = 0;
      if (pixel) word = *pixel == 0 ? kOpaqueBlack : *pixel;
      put_u16(block.data, word);
    }
  }
  return block_file_bytes(block);
}

Result<HeroFrame> parse_hero_frame_file(const Bytes& file) {
  auto block = parse_block_file(file);
  if (!block) return Failure{block.error()};
  if (block->data.size() != kFrameDataBytes) {
    return Failure{"not a hero frame: " + std::to_string(block->data.size()) +
                   " data bytes instead of 512"};
  }
  HeroFrame frame;
  for (int column = 0; column < kFrameSize; ++column) {
    for (int row = 0; row < kFrameSize; ++row) {
      // Words take two bytes: column 1, row 2 is word 18, at byte 36.
      const std::size_t at = 2 * static_cast<std::size_t>(kFrameSize * column + row);
      // Read as signed, so 0xFFFF is -1 and is refused below.
      const auto word = static_cast<std::int16_t>(get_u16(block->data, at));
      if (word < 0 || word > static_cast<std::int16_t>(kOpaqueBlack)) {
        return Failure{"hero frame word " + std::to_string(word) + " at column " +
                       std::to_string(column) + ", row " + std::to_string(row) +
                       " is outside 0..256 and would not come back the same"};
      }
      auto& pixel = frame[kFrameSize * row + column];
      // Word 256 gives colour 0; word 0 leaves the pixel empty.
      if (word > 0) pixel = static_cast<std::uint8_t>(word & 0xFF);
    }
  }
  return frame;
}

}  // namespace vemko::tools
