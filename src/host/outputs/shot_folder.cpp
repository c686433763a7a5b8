/*
 * Turns a shot's name into a PNG path in its folder and hands back a failed write as one line of
 * text.
 */
#include "host/outputs/shot_folder.h"

#include "host/outputs/screenshot.h"

namespace vemko::host {

std::optional<std::string> ShotFolder::keep(const hw::Machine& machine, const std::string& name) {
  const std::filesystem::path path = folder_ / (name + ".png");
  if (std::string failure; !write_screenshot(machine, path, &failure))
    return "cannot write the screenshot " + failure;
  return std::nullopt;
}

}  // namespace vemko::host
