#pragma once
// The page's shots: a key script's shot is kept on the page under its name, where whoever drives
// the page reads it back (host/web/web_page.h), instead of as a file.

#include "host/shot_sink.h"

namespace vemko::host::web {

class PageShots : public ShotSink {
 public:
  // Keeps the display's picture under `name`; the page always has room for it.
  std::optional<std::string> keep(const hw::Machine& machine, const std::string& name) override;
};

}  // namespace vemko::host::web
