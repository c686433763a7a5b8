/*
 * Takes the process's start from /proc/self/stat, as time since boot, and subtracts it from the
 * boot-time clock.
 */
#include "host/window/parts/process_start.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace vemko::host {

std::optional<double> ms_since_process_start() {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Field 2, the command name, is in parentheses and may itself hold blanks and parentheses.
  const auto name_end = stat.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(name_end + 1));
  std::string field;
  // The text after the name begins at field 3, so the twentieth read leaves field 22 in field.
  for (int number = 3; number <= 22; ++number) {
    if (!(fields >> field)) return std::nullopt;
  }
  const long ticks_per_s = sysconf(_SC_CLK_TCK);
  timespec now{};
  // CLOCK_BOOTTIME counts time spent suspended, as the kernel's start stamp does.
  if (ticks_per_s <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  // At 100 ticks a second, 12345 ticks are 123.45 s.
  const double start_s = std::strtod(field.c_str(), nullptr) / static_cast<double>(ticks_per_s);
  const double now_s = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  return (now_s - start_s) * 1000.0;
}

}  // namespace vemko::host
