#pragma once
// How every picture lays out its 256 colours, so that the game's text reads over all of them.
//
// The game draws a menu's frame and the title line as colour OR picture pixel, and prints menu
// items on black cells. So:
//   0..31     the dark panel ramp: behind menus and the title line, and the cells of items
//   32..247   the picture's own ramps
//   249       menu items
//   252..255  gold, lightest at 255: the frame colour 252 ORed with any pixel gives 252..255,
//             all gold, and the title line's 255 is the lightest of them

#include "content_builder/painter.h"

namespace vemko::tools {

inline constexpr Ramp kPanelRamp{0, 32};
inline constexpr int kArtFirst = 32;
inline constexpr int kArtRampLength = 24;  // nine ramps of 24 entries fill 32..247
inline constexpr std::uint8_t kItemColour = 249;
inline constexpr std::uint8_t kFrameColour = 252;
inline constexpr std::uint8_t kSelectedColour = 255;
inline constexpr std::uint8_t kOutline = 0;

// The n-th picture ramp, 0..8.
constexpr Ramp art_ramp(int n) { return {kArtFirst + kArtRampLength * n, kArtRampLength}; }

// Sets the panel ramp and the text colours every picture shares.
void add_shared_colours(Painter& p);

}  // namespace vemko::tools
