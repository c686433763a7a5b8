#pragma once
// A --scale (or `scale` setting) larger than the screen: the window would open partly off it, or
// be cut down by the window system to a size of its own choosing. It is brought down to the
// largest whole scale that fits, and the player is told in one line.

#include <optional>
#include <string>

namespace vemko::host {

struct ScaleFit {
  int scale = 1;                      // the scale to open the window at
  std::optional<std::string> notice;  // the line to say when it is not the one asked for
};

// The scale for `asked` (>= 1) on a screen whose usable part is `usable_width` x `usable_height`
// (host/picture/window_layout.h: automatic_scale is the largest that fits there).
ScaleFit fit_scale(int asked, int usable_width, int usable_height, bool aspect_4_3);

}  // namespace vemko::host
