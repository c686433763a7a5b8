/*
 * Reads a block-load file into a BlockFile and copies its data either to the address in its header
 * or into an array of words. The loader first turns the DOS name into a host path, and a name that
 * does not resolve or a file that cannot be read ends the load before anything is written. Both
 * copies clip to their target, so data that fits only in part still counts as loaded.
 */
#include "platform/block_load.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "hardware/memory.h"
#include "hardware/vga.h"
#include "platform/dos_path.h"
#include "platform/word_bytes.h"

namespace vemko::platform {

namespace {

std::uint16_t header_word(const std::array<std::uint8_t, kBlockHeaderBytes>& header,
                          std::size_t at) {
  return static_cast<std::uint16_t>(header[at] | (header[at + 1] << 8));
}

}  // namespace

std::optional<BlockFile> read_block_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::array<std::uint8_t, kBlockHeaderBytes> header{};
  in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
  if (in.gcount() != static_cast<std::streamsize>(header.size())) return std::nullopt;

  BlockFile block;
  // Byte 0 is the format's mark (0xFD); the loader never looked at it.
  block.segment = header_word(header, 1);
  block.offset = header_word(header, 3);
  block.length_bytes = header_word(header, 5);
  block.data.resize(block.length_bytes);
  in.read(reinterpret_cast<char*>(block.data.data()), block.length_bytes);
  // A short read sets the stream's eof and fail bits but not bad, so only a real read error gives
  // up here.
  if (in.bad()) return std::nullopt;
  // A file cut short gives the bytes it holds.
  block.data.resize(static_cast<std::size_t>(in.gcount()));
  return block;
}

bool load_block_to_display(const BlockFile& block, hw::Memory& memory) {
  // The data goes where it was saved from, byte after byte; of that, only what falls on the
  // graphics screen is written, so a stray header can reach nothing else.
  const std::uint32_t start = std::uint32_t{block.segment} * 16 + block.offset;
  // The sums cannot wrap: the highest start is 0x10FFEF, and the data adds at most 0xFFFF.
  const std::uint32_t end = start + static_cast<std::uint32_t>(block.data.size());
  // With start 0x9FFF0 and 32 data bytes, first is 0xA0000 and last 0xA0010: the copy skips 16
  // bytes and writes 16.
  const std::uint32_t first = std::max(start, hw::kGraphicsMemory);
  const std::uint32_t last = std::min(end, hw::kGraphicsMemory + hw::kGraphicsMemoryBytes);
  if (first >= last) return false;
  const auto target = memory.bytes(first, last - first);
  std::copy_n(block.data.begin() + (first - start), target.size(), target.begin());
  return true;
}

bool load_block_to_array(const BlockFile& block, std::span<std::int16_t> array,
                         std::int32_t byte_offset) {
  const std::size_t array_bytes = array.size() * 2;
  // An offset equal to the array's size is refused too, so an empty array takes nothing and the
  // subtraction below cannot wrap.
  if (byte_offset < 0 || static_cast<std::size_t>(byte_offset) >= array_bytes) return false;
  const std::size_t start = static_cast<std::size_t>(byte_offset);
  const std::size_t count = std::min(block.data.size(), array_bytes - start);
  for (std::size_t i = 0; i < count; ++i) set_word_byte(array, start + i, block.data[i]);
  return true;
}

std::optional<BlockFile> BlockLoader::read(std::string_view dos_name) const {
  const auto path = resolve_dos_path(root_, dos_name, PathUse::kExisting);
  if (!path) return std::nullopt;
  return read_block_file(*path);
}

bool BlockLoader::load(std::string_view dos_name) {
  const auto block = read(dos_name);
  return block && load_block_to_display(*block, memory_);
}

bool BlockLoader::load(std::string_view dos_name, std::span<std::int16_t> array,
                       std::int32_t byte_offset) {
  const auto block = read(dos_name);
  return block && load_block_to_array(*block, array, byte_offset);
}

}  // namespace vemko::platform
