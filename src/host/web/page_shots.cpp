#include "host/web/page_shots.h"

#include "host/picture/frame_render.h"
#include "host/web/web_page.h"

namespace vemko::host::web {

std::optional<std::string> PageShots::keep(const hw::Machine& machine, const std::string& name) {
  keep_shot(name, render_display(machine));
  return std::nullopt;
}

}  // namespace vemko::host::web
