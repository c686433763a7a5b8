#pragma once
// The desktop's shots: each written into one folder as NAME.png, with NAME.txt beside it in the
// text mode (host/outputs/screenshot.h).

#include <filesystem>

#include "host/shot_sink.h"

namespace vemko::host {

class ShotFolder : public ShotSink {
 public:
  // Shots go into `folder`, which must exist.
  explicit ShotFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // Writes FOLDER/NAME.png (and NAME.txt); "cannot write the screenshot PATH: REASON" when it
  // cannot.
  std::optional<std::string> keep(const hw::Machine& machine, const std::string& name) override;

 private:
  std::filesystem::path folder_;
};

}  // namespace vemko::host
