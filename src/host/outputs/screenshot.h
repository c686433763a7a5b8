#pragma once
// A screenshot: the displayed picture as a PNG and, in the text mode, the screen's text beside it.

#include <filesystem>
#include <string>

#include "hardware/machine.h"
#include "host/picture/frame_render.h"

namespace vemko::host {

// Writes the display to png_path; in the text mode also the 25 text rows, each ended by '\n', to
// the .txt file of the same stem in the same folder. False when a file could not be written, and
// then which and the system's reason ("PATH: No space left on device") in `failure` when one is
// given.
bool write_screenshot(const hw::Machine& machine, const std::filesystem::path& png_path,
                      std::string* failure = nullptr);
// The same from a copy of the display (host/picture/frame_render.h), which needs nothing of the
// machine.
bool write_screenshot(const DisplayCopy& display, const std::filesystem::path& png_path,
                      std::string* failure = nullptr);

}  // namespace vemko::host
