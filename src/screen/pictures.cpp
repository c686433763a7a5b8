#include "screen/pictures.h"

#include <cstdint>
#include <span>

namespace vemko {

namespace {
constexpr int kPaletteEntries = 256;
constexpr int kPaletteFile = 1;
constexpr const char* kImagesFolder = "data\\images\\";
// The VGA DAC: the entry to set, then its red, green and blue.
constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
constexpr std::uint16_t kDacDataPort = 0x3C9;
}  // namespace

void BlackPalette(Game& g) {
  auto& p = g.platform;
  for (int i = 0; i < kPaletteEntries; ++i) {
    p.io().out(kDacWriteIndexPort, static_cast<std::uint8_t>(i));
    for (int component = 0; component < 3; ++component) p.io().out(kDacDataPort, 0);
  }
  // Whoever left file number 1 open, the palette that follows must be able to open its own.
  p.files().close(kPaletteFile);
}

void LoadPalette(Game& g, const std::string& name) {
  auto& p = g.platform;
  p.files().open(kImagesFolder + name + ".PAL", kPaletteFile, platform::FileMode::kBinary);
  const std::span<std::uint8_t> one_byte(&g.paletteByte, 1);
  for (int i = 0; i < kPaletteEntries; ++i) {
    // The entry number goes before every entry, although the DAC would step on by itself.
    p.io().out(kDacWriteIndexPort, static_cast<std::uint8_t>(i));
    for (int component = 0; component < 3; ++component) {
      // A refused read leaves the previous byte in paletteByte, and that is what gets written:
      // a palette that cannot be opened comes out as one grey.
      p.files().read_bytes(kPaletteFile, one_byte);
      p.io().out(kDacDataPort, g.paletteByte);
    }
  }
  p.files().close(kPaletteFile);
}

void ShowImage(Game& g, const std::string& name) {
  auto& p = g.platform;
  BlackPalette(g);
  p.display().clear_screen();
  // No destination: the picture goes to the address its header names, display memory.
  p.blocks().load(kImagesFolder + name + ".IMG");
  LoadPalette(g, name);
}

}  // namespace vemko
