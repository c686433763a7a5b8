#pragma once
// The game's data files, made by tests: block-load files (tile sheet, hero frames, pictures),
// palettes, map screens and menus, each built from the rules of its format.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vemko::testing {

// A block-load file: 0xFD, segment, offset, data length (little-endian words), then the bytes.
// The header's length is the data's own unless one is given.
inline std::string BlockFileBytes(const std::string& data, std::uint16_t segment = 0x9000,
                                  std::uint16_t offset = 0, int length_bytes = -1) {
  const auto length = static_cast<std::uint16_t>(length_bytes < 0 ? data.size() : length_bytes);
  std::string file = {'\xFD'};
  for (std::uint16_t word : {segment, offset, length}) {
    file += static_cast<char>(word & 0xFF);
    file += static_cast<char>(word >> 8);
  }
  return file + data;
}

// Little-endian 16-bit words as bytes.
inline std::string WordBytes(const std::vector<std::int16_t>& words) {
  std::string bytes;
  for (std::int16_t w : words) {
    bytes += static_cast<char>(static_cast<std::uint16_t>(w) & 0xFF);
    bytes += static_cast<char>(static_cast<std::uint16_t>(w) >> 8);
  }
  return bytes;
}

// Pixel (x, y) of the test tiles' tile k: different for every tile, row and column.
inline std::uint8_t TilePixel(int tile, int x, int y) {
  return static_cast<std::uint8_t>(16 + 7 * tile + x + 3 * y);
}

// The data of a tile sheet with tiles 0..count-1: each a 16 x 16 saved image (width word 128,
// height word 16, 256 pixel bytes by rows) and one spare word, 262 bytes a tile.
inline std::string TileSheetData(int count) {
  std::string data;
  for (int k = 0; k < count; ++k) {
    data += WordBytes({16 * 8, 16});
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) data += static_cast<char>(TilePixel(k, x, y));
    data += WordBytes({0});
  }
  return data;
}

// A hero frame: 256 words, column by column (word 16 c + r is column c, row r).
using Frame = std::array<std::int16_t, 256>;
inline Frame FrameOf(const std::function<std::int16_t(int c, int r)>& word) {
  Frame frame{};
  for (int c = 0; c < 16; ++c)
    for (int r = 0; r < 16; ++r) frame[16 * c + r] = word(c, r);
  return frame;
}
inline std::string FrameData(const Frame& frame) {
  return WordBytes(std::vector<std::int16_t>(frame.begin(), frame.end()));
}

// The test hero: frame f is opaque (colour 200 + f) on its diagonal and in its column 0, and
// transparent elsewhere, so a frame drawn across instead of down would show.
inline Frame HeroFrame(int f) {
  return FrameOf(
      [f](int c, int r) { return static_cast<std::int16_t>(c == r || c == 0 ? 200 + f : 0); });
}

// A map file: 240 items, one column (12 items from the top) a line, DOS line ends.
inline std::string MapFileText(const std::function<int(int x, int y)>& tile) {
  std::string text;
  for (int x = 0; x < 20; ++x) {
    for (int y = 0; y < 12; ++y) text += std::to_string(tile(x, y)) + (y < 11 ? "," : "\r\n");
  }
  return text;
}

// A menu file: `count` items "Item 1".. at column 3, row 5, width 20, colours 9, 7 and 14.
inline std::string MenuFileText(int count) {
  std::string text = std::to_string(count) + "\r\n3\r\n5\r\n20\r\n9\r\n7\r\n14\r\n";
  for (int i = 1; i <= count; ++i) text += "Item " + std::to_string(i) + "\r\n";
  return text;
}

// A full-screen picture of one colour, saved from the screen at segment 0xA000.
inline std::string PictureFileBytes(std::uint8_t colour) {
  return BlockFileBytes(std::string(64000, static_cast<char>(colour)), 0xA000, 0);
}

// A palette file: 768 values, each from its place (3 * entry + component).
inline std::string PaletteFileBytes(int seed) {
  std::string file;
  for (int i = 0; i < 768; ++i) file += static_cast<char>((i * 5 + seed) % 64);
  return file;
}

}  // namespace vemko::testing
