#include "content_builder/painter.h"

#include <algorithm>
#include <cmath>

#include "hardware/vga_rom.h"

namespace vemko::tools {

namespace {
// 4 x 4 ordered-dither thresholds, (k + 0.5) / 16.
constexpr std::array<std::array<int, 4>, 4> kBayer{
    {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};
}  // namespace

Colour mix(const Colour& a, const Colour& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb6 to_dac(const Colour& c) {
  auto v = [](float f) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * kDacMax));
  };
  return {v(c.r), v(c.g), v(c.b)};
}

Painter::Painter(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0) {}

Ramp Painter::add_ramp(int first, int count, std::initializer_list<Colour> stops) {
  const std::vector<Colour> s(stops);
  for (int i = 0; i < count; ++i) {
    const float t = count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(count - 1);
    const float at = t * static_cast<float>(s.size() - 1);
    const std::size_t k = std::min(static_cast<std::size_t>(at), s.size() - 2);
    palette_[first + i] =
        to_dac(s.size() == 1 ? s[0] : mix(s[k], s[k + 1], at - static_cast<float>(k)));
  }
  return {first, count};
}

void Painter::set(int x, int y, std::uint8_t index) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(width_) * y + x] = index;
}

std::uint8_t Painter::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(width_) * y + x];
}

std::uint8_t Painter::shade_index(int x, int y, const Ramp& ramp, float level) const {
  const float scaled = std::clamp(level, 0.0f, 1.0f) * static_cast<float>(ramp.count - 1);
  int step = static_cast<int>(scaled);
  const float fraction = scaled - static_cast<float>(step);
  const float threshold = (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f;
  if (fraction > threshold) ++step;
  return static_cast<std::uint8_t>(ramp.first + std::min(step, ramp.count - 1));
}

void Painter::paint(const Ramp& ramp, const std::function<float(int, int)>& level_at) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const float level = level_at(x, y);
      if (level >= 0.0f) shade(x, y, ramp, level);
    }
  }
}

void Painter::fill_rect(int x0, int y0, int x1, int y1, std::uint8_t index) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) set(x, y, index);
}

int Painter::text(int x, int y, std::string_view s, int font_height, int scale_x, int scale_y,
                  const std::function<std::uint8_t(int, int)>& index_at) {
  int pen = x;
  for (char ch : s) {
    const auto c = static_cast<std::uint8_t>(ch);
    for (int row = 0; row < font_height; ++row) {
      const std::uint8_t bits = font_height == 16 ? hw::glyph_8x16(c)[row] : hw::glyph_8x8(c)[row];
      for (int col = 0; col < 8; ++col) {
        if (!(bits & (0x80 >> col))) continue;
        for (int sy = 0; sy < scale_y; ++sy) {
          for (int sx = 0; sx < scale_x; ++sx) {
            const int px = pen + col * scale_x + sx, py = y + row * scale_y + sy;
            set(px, py, index_at(px, py));
          }
        }
      }
    }
    pen += 8 * scale_x;
  }
  return pen - x;
}

void Painter::title_text(int x_centre, int y, std::string_view s, int font_height, int scale_x,
                         int scale_y, const Ramp& fill, std::uint8_t outline, float light) {
  const int x = x_centre - text_width(s, scale_x) / 2;
  const int h = font_height * scale_y;
  auto dark = [&](int, int) { return outline; };
  // Shadow first, then an outline all round, then the fill: light at the top, deeper below.
  text(x + 2, y + 2, s, font_height, scale_x, scale_y, dark);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) text(x + dx, y + dy, s, font_height, scale_x, scale_y, dark);
  text(x, y, s, font_height, scale_x, scale_y, [&](int px, int py) {
    const float t = static_cast<float>(py - y) / static_cast<float>(std::max(1, h - 1));
    const float level =
        light * (1.0f - 0.75f * t) + 0.1f * std::sin(static_cast<float>(px) * 0.15f);
    return shade_index(px, py, fill, level);
  });
}

float hash01(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
  h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
  h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
  h = (h ^ (h >> 13)) * 0x27D4EB2Fu;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

float value_noise(float x, float y, float cell, std::uint32_t seed) {
  const float fx = x / cell, fy = y / cell;
  const auto ix = static_cast<std::int32_t>(std::floor(fx));
  const auto iy = static_cast<std::int32_t>(std::floor(fy));
  float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  const float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fractal_noise(float x, float y, float cell, std::uint32_t seed, int octaves) {
  float sum = 0, weight = 0, amplitude = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * value_noise(x, y, cell, seed + static_cast<std::uint32_t>(o) * 101u);
    weight += amplitude;
    amplitude *= 0.5f;
    cell *= 0.5f;
  }
  return sum / weight;
}

}  // namespace vemko::tools
