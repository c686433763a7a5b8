#pragma once
// Block-load files: byte 0 = 0xFD (not checked), bytes 1-2 segment and 3-4 offset of the address
// the data was saved from, bytes 5-6 data length n, all little-endian, then n data bytes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vemko::hw {
class Memory;
}

namespace vemko::platform {

inline constexpr std::size_t kBlockHeaderBytes = 7;

struct BlockFile {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::uint16_t length_bytes = 0;  // as the header says
  std::vector<std::uint8_t> data;  // the data bytes the file holds, at most length_bytes
};

// Reads a block-load file; nothing when it cannot be read or is shorter than its header.
std::optional<BlockFile> read_block_file(const std::filesystem::path& path);

// Copies the data to the header's address, keeping only the bytes that land inside the graphics
// display memory (0xA0000..0xAF9FF). Returns whether any byte was written.
bool load_block_to_display(const BlockFile& block, hw::Memory& memory);

// Copies the data into an array of 16-bit words from a byte offset on (low byte of each word
// first), cut at the array's end. Returns false, writing nothing, when the offset lies outside.
bool load_block_to_array(const BlockFile& block, std::span<std::int16_t> array,
                         std::int32_t byte_offset);

// The game's block loads: a DOS name under the game's directory, to the header's address or to
// an array. Each says whether anything was loaded; a missing file loads nothing.
class BlockLoader {
 public:
  BlockLoader(hw::Memory& memory, std::filesystem::path root)
      : memory_(memory), root_(std::move(root)) {}

  // To the address in the file's header (for a picture, display memory), clipped to display
  // memory.
  bool load(std::string_view dos_name);
  // To an array, from a byte offset in it (the header's address is ignored), cut at its end.
  bool load(std::string_view dos_name, std::span<std::int16_t> array, std::int32_t byte_offset);

 private:
  std::optional<BlockFile> read(std::string_view dos_name) const;

  hw::Memory& memory_;
  std::filesystem::path root_;
};

}  // namespace vemko::platform
