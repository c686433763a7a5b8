#pragma once
// Indexed frames as PNG files: 8 bits a pixel, colour type palette, a PLTE of the frame's
// palette_size entries.

#include <filesystem>

#include "host/frame_render.h"

namespace vemko::host {

// Writes the frame to path; false when the file could not be written (nothing is left behind).
bool write_png(const IndexedFrame& frame, const std::filesystem::path& path);

}  // namespace vemko::host
