/*
 * Holds the asked scale against the largest that fits, and words the player's notice only when it
 * has to be lowered.
 */
#include "host/window/parts/scale_fit.h"

#include "host/picture/window_layout.h"

namespace vemko::host {

ScaleFit fit_scale(int asked, int usable_width, int usable_height, bool aspect_4_3) {
  const int largest = automatic_scale(usable_width, usable_height, aspect_4_3);
  // Equal still fits: 3 asked with 3 the largest gives 3 and no notice.
  if (asked <= largest) return {asked, std::nullopt};
  const WindowSize size = window_size_for_scale(asked, aspect_4_3);
  return {largest, "--scale " + std::to_string(asked) + " makes a window of " +
                       std::to_string(size.width) + " x " + std::to_string(size.height) +
                       ", larger than the screen's " + std::to_string(usable_width) + " x " +
                       std::to_string(usable_height) + ": scale " + std::to_string(largest) +
                       " instead"};
}

}  // namespace vemko::host
