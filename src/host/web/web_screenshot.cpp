// The browser build's screenshots: a key script's shot is kept on the page under its name (the
// file stem), where whoever drives the page reads it back, instead of a PNG file.

#include <filesystem>

#include "host/frame_render.h"
#include "host/screenshot.h"
#include "host/web/web_page.h"

namespace vemko::host {

bool write_screenshot(const hw::Machine& machine, const std::filesystem::path& png_path) {
  web::keep_shot(png_path.stem().string(), render_display(machine));
  return true;
}

}  // namespace vemko::host
