/*
 * Converts pictures and palettes between fixed-size arrays and their file bytes. A picture travels
 * inside a block whose address must be that of display memory, while a palette file is bare bytes
 * with no header, so its size and value range are the only things to check. The parsers test sizes
 * before they fill the arrays.
 */
#include "formats/picture.h"

#include <algorithm>
#include <string>

#include "formats/block_file.h"

namespace vemko::tools {

Bytes picture_file_bytes(const Picture& picture) {
  return block_file_bytes({kPictureSegment, 0, Bytes(picture.begin(), picture.end())});
}

Result<Picture> parse_picture_file(const Bytes& file) {
  auto block = parse_block_file(file);
  if (!block) return Failure{block.error()};
  if (block->segment != kPictureSegment || block->offset != 0) {
    return Failure{"not a picture: the block is not for display memory at A000:0000"};
  }
  // Picture has a fixed size, so the copy below relies on this exact length.
  if (block->data.size() != kPicturePixels) {
    return Failure{"not a picture: " + std::to_string(block->data.size()) +
                   " data bytes instead of 64000"};
  }
  Picture picture;
  std::copy(block->data.begin(), block->data.end(), picture.begin());
  return picture;
}

Bytes palette_file_bytes(const Palette& palette) {
  Bytes out;
  out.reserve(kPaletteBytes);
  for (const Rgb6& c : palette) out.insert(out.end(), {c.r, c.g, c.b});
  return out;
}

Result<Palette> parse_palette_file(const Bytes& file) {
  if (file.size() != kPaletteBytes) {
    return Failure{"not a palette: " + std::to_string(file.size()) + " bytes instead of 768"};
  }
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] > kDacMax) {
      // Three bytes make an entry: byte 10 belongs to entry 3.
      return Failure{"palette value " + std::to_string(file[i]) + " of entry " +
                     std::to_string(i / 3) + " is above 63"};
    }
  }
  Palette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // Entry 5 takes bytes 15, 16 and 17.
    palette[i] = {file[3 * i], file[3 * i + 1], file[3 * i + 2]};
  }
  return palette;
}

}  // namespace vemko::tools
