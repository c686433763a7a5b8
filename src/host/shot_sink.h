#pragma once
// Where a headless run's shots go. The desktop writes each into the shots folder as files
// (host/outputs/shot_folder.h); the page keeps each by its name, where whoever drives the page
// reads it back (host/web/page_shots.h). The headless host is handed one and knows no more.

#include <optional>
#include <string>

#include "hardware/machine.h"

namespace vemko::host {

class ShotSink {
 public:
  virtual ~ShotSink() = default;
  // Keeps the display as it is now as the shot `name` (a key script's `shot NAME`). Nothing when
  // it is kept; else what went wrong, one line for standard error.
  virtual std::optional<std::string> keep(const hw::Machine& machine, const std::string& name) = 0;
};

}  // namespace vemko::host
