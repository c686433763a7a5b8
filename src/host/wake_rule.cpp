#include "host/wake_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hardware/vga.h"

namespace vemko::host {

std::optional<double> wake_s(const WaitRequest& request, double now_s, double ran_to_s,
                             std::optional<double> device_due_s,
                             std::optional<double> input_due_s) {
  std::optional<double> until_s;
  const auto earlier = [&until_s](std::optional<double> t_s) {
    if (!t_s || std::isnan(*t_s)) return;
    until_s = until_s ? std::min(*until_s, *t_s) : *t_s;
  };
  earlier(request.deadline_s);
  if (request.frame_paced) earlier(hw::next_display_frame_s(now_s));
  if (device_due_s && *device_due_s > ran_to_s) earlier(device_due_s);
  earlier(input_due_s);
  return until_s;
}

int timeout_ms(double until_s, double now_s) {
  const double ms = std::ceil((until_s - now_s) * 1000.0);
  if (!(ms > 0)) return 0;
  return static_cast<int>(std::min(ms, static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace vemko::host
