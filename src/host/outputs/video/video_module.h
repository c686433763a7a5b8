#pragma once
// The video module (vemko-video.so, host/outputs/video/module/video_encoder_abi.h), which holds
// everything of the program that uses FFmpeg's libraries: loaded the first time a video is asked
// for, so that a run without one loads none of them.
//
// It is looked for in two places only, each found from where the program itself lies: beside the
// program (a build folder), and in the installed library folder (bin/../lib/.../vemko/). Never in
// the current folder or anywhere a name from outside could point to.

#include <filesystem>
#include <string>
#include <vector>

#include "host/outputs/video/module/video_encoder_abi.h"

namespace vemko::host {

inline constexpr const char* kVideoModuleName = "vemko-video.so";

// Where the module is looked for, in order, for a program at `program`.
std::vector<std::filesystem::path> video_module_places(const std::filesystem::path& program);

// The module's table, loaded once a process; nothing when there is no module, or it cannot be
// loaded, or it is of another version, and then one line on why in `error`: the same line every
// time it is asked for.
const VemkoVideoModule* video_module(std::string& error);

}  // namespace vemko::host
