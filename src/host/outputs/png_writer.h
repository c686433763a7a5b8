#pragma once
// Indexed frames as PNG files: 8 bits a pixel, colour type palette, a PLTE of the frame's
// palette_size entries.

#include <filesystem>
#include <string>

#include "host/picture/frame_render.h"

namespace vemko::host {

// Writes the frame to path; false when the file could not be written (nothing is left behind),
// and then the system's reason in `reason` when one is given.
bool write_png(const IndexedFrame& frame, const std::filesystem::path& path,
               std::string* reason = nullptr);

}  // namespace vemko::host
