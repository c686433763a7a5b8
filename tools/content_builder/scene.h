#pragma once
// The landscape behind the title, the menus and the pause screen: sky, sun, far mountains, near
// hills with pines, a lake; and the dark panels that menus and title lines stand on.

#include "content_builder/painter.h"

namespace vemko::tools {

struct SceneLight {
  Colour sky_top, sky_horizon, sun, mountains, hills_dark, hills_light, trees, water;
  float sun_x = 240, sun_y = 70;
  std::uint32_t seed = 1;
};

SceneLight morning_light();
SceneLight dusk_light();
SceneLight night_light();

// Paints the landscape with ramps 0..5 of the picture (sky, sun, mountains, hills, trees, water).
void paint_landscape(Painter& p, const SceneLight& light);
// A dark panel in the panel ramp over the rectangle, with soft dithered edges `fade` pixels wide.
void paint_panel(Painter& p, int x0, int y0, int x1, int y1, int fade = 6);
// The panel behind a text row (1..25) across the whole width, for a title line.
void paint_title_band(Painter& p, int row);
// A stars-and-gradient night background in the panel ramp and ramp 8.
void paint_night_sky(Painter& p, std::uint32_t seed);

}  // namespace vemko::tools
