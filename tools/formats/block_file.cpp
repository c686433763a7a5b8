#include "formats/block_file.h"

#include <string>

namespace vemko::tools {

Bytes block_file_bytes(const Block& block) {
  Bytes out;
  out.reserve(kBlockHeaderBytes + block.data.size());
  out.push_back(kBlockMark);
  put_u16(out, block.segment);
  put_u16(out, block.offset);
  put_u16(out, static_cast<std::uint16_t>(block.data.size()));
  out.insert(out.end(), block.data.begin(), block.data.end());
  return out;
}

Result<Block> parse_block_file(const Bytes& file) {
  if (file.size() < kBlockHeaderBytes) {
    return Failure{"not a block file: " + std::to_string(file.size()) +
                   " bytes, shorter than the 7-byte header"};
  }
  if (file[0] != kBlockMark) return Failure{"not a block file: the first byte is not 0xFD"};
  Block block;
  block.segment = get_u16(file, 1);
  block.offset = get_u16(file, 3);
  const std::size_t length = get_u16(file, 5);
  if (file.size() < kBlockHeaderBytes + length) {
    return Failure{"block file cut short: the header gives " + std::to_string(length) +
                   " data bytes, the file holds " +
                   std::to_string(file.size() - kBlockHeaderBytes)};
  }
  block.data.assign(file.begin() + kBlockHeaderBytes,
                    file.begin() + static_cast<std::ptrdiff_t>(kBlockHeaderBytes + length));
  return block;
}

}  // namespace vemko::tools
