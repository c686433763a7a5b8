#include "content_builder/scene.h"

#include <algorithm>
#include <cmath>

#include "content_builder/picture_palette.h"

namespace vemko::tools {

void add_shared_colours(Painter& p) {
  p.add_ramp(kPanelRamp.first, kPanelRamp.count,
             {{0.0f, 0.0f, 0.05f}, {0.04f, 0.06f, 0.16f}, {0.10f, 0.14f, 0.30f}});
  p.palette()[248] = to_dac({0.0f, 0.0f, 0.0f});
  p.palette()[kItemColour] = to_dac({0.80f, 0.86f, 0.96f});
  p.palette()[250] = to_dac({0.70f, 0.52f, 0.18f});
  p.palette()[251] = to_dac({0.82f, 0.64f, 0.24f});
  p.add_ramp(kFrameColour, 4, {{0.90f, 0.68f, 0.20f}, {1.0f, 0.96f, 0.72f}});
}

SceneLight morning_light() {
  return {{0.10f, 0.26f, 0.62f},
          {0.78f, 0.88f, 0.98f},
          {1.0f, 0.96f, 0.70f},
          {0.42f, 0.48f, 0.70f},
          {0.08f, 0.30f, 0.10f},
          {0.50f, 0.78f, 0.30f},
          {0.04f, 0.20f, 0.10f},
          {0.20f, 0.44f, 0.72f},
          250,
          52,
          7};
}

SceneLight dusk_light() {
  return {{0.10f, 0.06f, 0.28f},
          {0.98f, 0.56f, 0.28f},
          {1.0f, 0.86f, 0.40f},
          {0.36f, 0.22f, 0.42f},
          {0.06f, 0.10f, 0.10f},
          {0.34f, 0.40f, 0.20f},
          {0.03f, 0.06f, 0.08f},
          {0.40f, 0.28f, 0.44f},
          82,
          120,
          11};
}

SceneLight night_light() {
  return {{0.01f, 0.02f, 0.08f},
          {0.10f, 0.16f, 0.36f},
          {0.92f, 0.94f, 1.0f},
          {0.12f, 0.14f, 0.28f},
          {0.02f, 0.05f, 0.08f},
          {0.10f, 0.20f, 0.22f},
          {0.01f, 0.03f, 0.05f},
          {0.08f, 0.14f, 0.30f},
          64,
          44,
          23};
}

void paint_landscape(Painter& p, const SceneLight& L) {
  const Ramp sky = p.add_ramp(art_ramp(0).first, kArtRampLength, {L.sky_top, L.sky_horizon});
  const Ramp sun =
      p.add_ramp(art_ramp(1).first, kArtRampLength, {L.sky_horizon, L.sun, {1, 1, 0.95f}});
  const Ramp mountains = p.add_ramp(
      art_ramp(2).first, kArtRampLength,
      {mix(L.mountains, {0, 0, 0}, 0.5f), L.mountains, mix(L.mountains, L.sky_horizon, 0.6f)});
  const Ramp hills = p.add_ramp(art_ramp(3).first, kArtRampLength, {L.hills_dark, L.hills_light});
  const Ramp trees =
      p.add_ramp(art_ramp(4).first, kArtRampLength,
                 {mix(L.trees, {0, 0, 0}, 0.5f), L.trees, mix(L.trees, L.hills_light, 0.6f)});
  const Ramp water = p.add_ramp(art_ramp(5).first, kArtRampLength,
                                {mix(L.water, {0, 0, 0}, 0.6f), L.water, L.sky_horizon, L.sun});
  const int w = p.width(), h = p.height();
  constexpr float kHorizon = 150.0f;

  auto far_ridge = [&](float x) {
    return 96.0f + 46.0f * (fractal_noise(x, 0, 90, L.seed, 4) - 0.5f) * 2.0f;
  };
  auto near_ridge = [&](float x) {
    return 128.0f + 18.0f * std::sin(x * 0.018f + 1.0f) +
           14.0f * (fractal_noise(x, 7, 60, L.seed + 50, 3) - 0.5f);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float ds = std::hypot(fx - L.sun_x, fy - L.sun_y);
      if (fy >= kHorizon + 12) {
        // The lake mirrors the sky, broken up by ripples that widen towards the viewer.
        const float depth = (fy - kHorizon - 12) / (static_cast<float>(h) - kHorizon - 12);
        const float ripple = fractal_noise(fx * 0.25f, fy * 1.6f, 10, L.seed + 9, 2);
        const float glint = std::max(0.0f, 1.0f - std::abs(fx - L.sun_x) / 40.0f) * ripple;
        p.shade(x, y, water, 0.15f + 0.45f * (1 - depth) + 0.25f * (ripple - 0.5f) + 0.5f * glint);
        continue;
      }
      if (fy >= near_ridge(fx)) {
        const float n = fractal_noise(fx, fy, 40, L.seed + 3, 4);
        const float top = near_ridge(fx);
        const float slope = near_ridge(fx + 2) - near_ridge(fx - 2);
        p.shade(x, y, hills,
                std::clamp(0.35f + 0.8f * (n - 0.5f) - 0.12f * slope - 0.004f * (fy - top), 0.0f,
                           1.0f));
        continue;
      }
      if (fy >= far_ridge(fx)) {
        const float n = fractal_noise(fx, fy, 24, L.seed + 5, 3);
        const float slope = far_ridge(fx + 2) - far_ridge(fx - 2);
        const float haze = (fy - far_ridge(fx)) / 60.0f;
        p.shade(x, y, mountains,
                std::clamp(0.3f + 0.5f * (n - 0.5f) - 0.1f * slope + 0.5f * haze, 0.0f, 1.0f));
        continue;
      }
      if (ds < 14) {
        p.shade(x, y, sun, 0.8f + 0.2f * (1 - ds / 14));
        continue;
      }
      const float glow = std::max(0.0f, 1.0f - ds / 70.0f);
      if (glow > 0.05f) {
        p.shade(x, y, sun, 0.7f * glow * glow);
      } else {
        p.shade(x, y, sky, fy / kHorizon);
      }
    }
  }
  // Pines along the near hills: stacked triangles, lit from the sun's side.
  for (int i = 0; i < 14; ++i) {
    const float tx = 8.0f + 23.0f * static_cast<float>(i) + 10.0f * hash01(i, 1, L.seed);
    const float base = near_ridge(tx) + 6.0f + 10.0f * hash01(i, 2, L.seed);
    const float height = 22.0f + 18.0f * hash01(i, 3, L.seed);
    for (int y = static_cast<int>(base - height); y <= static_cast<int>(base); ++y) {
      const float t = (static_cast<float>(y) - (base - height)) / height;  // 0 tip .. 1 foot
      const float tier = std::fmod(t * 3.0f, 1.0f);
      const float half = (3.0f + 7.0f * t) * (0.6f + 0.4f * tier);
      for (int x = static_cast<int>(tx - half); x <= static_cast<int>(tx + half); ++x) {
        const float side = (static_cast<float>(x) - tx) / half;
        const float lit = (L.sun_x > tx ? side : -side) * 0.35f + 0.4f - 0.2f * t;
        p.shade(x, y, trees, std::clamp(lit, 0.0f, 1.0f));
      }
    }
  }
}

void paint_panel(Painter& p, int x0, int y0, int x1, int y1, int fade) {
  for (int y = y0 - fade; y <= y1 + fade; ++y) {
    for (int x = x0 - fade; x <= x1 + fade; ++x) {
      const int dx = std::max({x0 - x, x - x1, 0}), dy = std::max({y0 - y, y - y1, 0});
      const float outside = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
      if (outside > 0) {
        // The rim: the panel thins out into the picture by a dither between the two.
        const float keep = 1.0f - outside / static_cast<float>(fade + 1);
        if (hash01(x, y, 77) > keep) continue;
      }
      const float inner = static_cast<float>(std::min({x - x0, x1 - x, y - y0, y1 - y}));
      const float level = 0.55f - 0.35f * std::min(1.0f, std::max(0.0f, inner) / 20.0f) +
                          0.08f * (static_cast<float>(y - y0) / static_cast<float>(y1 - y0 + 1));
      p.shade(x, y, kPanelRamp, level);
    }
  }
}

void paint_title_band(Painter& p, int row) {
  const int top = 8 * (row - 1);
  paint_panel(p, -8, top - 3, p.width() + 8, top + 10, 5);
}

void paint_night_sky(Painter& p, std::uint32_t seed) {
  const Ramp stars = p.add_ramp(art_ramp(8).first, kArtRampLength,
                                {{0.2f, 0.24f, 0.4f}, {0.7f, 0.76f, 0.95f}, {1, 1, 1}});
  p.paint(kPanelRamp, [&](int x, int y) {
    const float n = fractal_noise(static_cast<float>(x), static_cast<float>(y), 80, seed, 4);
    return 0.1f + 0.45f * static_cast<float>(y) / 200.0f + 0.35f * (n - 0.5f);
  });
  for (int i = 0; i < 260; ++i) {
    const int x = static_cast<int>(hash01(i, 0, seed) * 320),
              y = static_cast<int>(hash01(i, 1, seed) * 200);
    const float b = hash01(i, 2, seed);
    p.shade(x, y, stars, b);
    if (b > 0.9f) {
      for (int d = -1; d <= 1; d += 2) {
        p.shade(x + d, y, stars, b * 0.4f);
        p.shade(x, y + d, stars, b * 0.4f);
      }
    }
  }
}

}  // namespace vemko::tools
