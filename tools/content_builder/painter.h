#pragma once
// Drawing into a 256-colour image the way the pictures are made here: every colour lives on a ramp
// of palette entries, a pixel is a ramp and a level 0..1 along it, and levels between two entries
// are ordered-dithered, so a 256-colour palette shows smooth gradients.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "formats/picture.h"

namespace vemko::tools {

// A colour with float components 0..1.
struct Colour {
  float r = 0, g = 0, b = 0;
};
Colour mix(const Colour& a, const Colour& b, float t);
Rgb6 to_dac(const Colour& c);

// Consecutive palette entries from `first`.
struct Ramp {
  int first = 0;
  int count = 1;
};

class Painter {
 public:
  Painter(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  Palette& palette() { return palette_; }
  const Palette& palette() const { return palette_; }

  // Sets entries first..first+count-1 along the colour stops, evenly spaced.
  Ramp add_ramp(int first, int count, std::initializer_list<Colour> stops);

  void set(int x, int y, std::uint8_t index);
  std::uint8_t get(int x, int y) const;
  // The ramp entry for `level`, dithered by the pixel's place.
  std::uint8_t shade_index(int x, int y, const Ramp& ramp, float level) const;
  void shade(int x, int y, const Ramp& ramp, float level) {
    set(x, y, shade_index(x, y, ramp, level));
  }

  // Every pixel for which the function gives a level (negative: leave the pixel).
  void paint(const Ramp& ramp, const std::function<float(int x, int y)>& level_at);
  void fill_rect(int x0, int y0, int x1, int y1, std::uint8_t index);

  // Text in the VGA font (8 x 8 or 8 x 16), each font pixel scale_x x scale_y pixels; the glyph
  // pixels get index_at(x, y). Returns the width drawn.
  int text(int x, int y, std::string_view s, int font_height, int scale_x, int scale_y,
           const std::function<std::uint8_t(int x, int y)>& index_at);
  static int text_width(std::string_view s, int scale_x) {
    return static_cast<int>(s.size()) * 8 * scale_x;
  }
  // Text with a one-pixel dark outline and a drop shadow, centred on x_centre.
  void title_text(int x_centre, int y, std::string_view s, int font_height, int scale_x,
                  int scale_y, const Ramp& fill, std::uint8_t outline, float light = 1.0f);

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  Palette palette_{};
};

// Smooth value noise 0..1 at (x, y) with the given cell size, the same for the same seed.
float value_noise(float x, float y, float cell, std::uint32_t seed);
// Noise of a few octaves, 0..1.
float fractal_noise(float x, float y, float cell, std::uint32_t seed, int octaves = 4);
// A hash of the three numbers, 0..1.
float hash01(std::int32_t x, std::int32_t y, std::uint32_t seed);

}  // namespace vemko::tools
