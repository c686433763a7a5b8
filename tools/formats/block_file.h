#pragma once
// Block-load files: byte 0 = 0xFD, bytes 1-2 segment and 3-4 offset of the address the data was
// saved from, bytes 5-6 data length n, little-endian, then n data bytes. Pictures, the tile sheet
// and the hero frames are all kept this way.

#include <cstdint>

#include "formats/bytes.h"
#include "formats/result.h"

namespace vemko::tools {

inline constexpr std::uint8_t kBlockMark = 0xFD;
inline constexpr std::size_t kBlockHeaderBytes = 7;

struct Block {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  Bytes data;
};

// The file's bytes; the data must not exceed 65535 bytes (the length is one word).
Bytes block_file_bytes(const Block& block);

// The block a file holds. Refused, with the reason, when the file is shorter than its header or
// than the length the header gives, or does not start with 0xFD.
Result<Block> parse_block_file(const Bytes& file);

}  // namespace vemko::tools
