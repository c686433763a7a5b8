// A video module from another build: its table is of the version after this program's. The
// program must refuse it without calling anything in it; each of its functions ends the process,
// so that a call would show.

#include <cstdlib>

#include "host/outputs/video/module/video_encoder_abi.h"

namespace {

const VemkoVideoModule kStale = {
    kVemkoVideoAbiVersion + 1,
    [](const VemkoVideoSettings*, char*, size_t) -> VemkoVideoEncoder* { std::abort(); },
    [](VemkoVideoEncoder*, const VemkoVideoPicture*) -> int { std::abort(); },
    [](VemkoVideoEncoder*, int64_t) -> int { std::abort(); },
    [](VemkoVideoEncoder*, const int16_t*, size_t) -> int { std::abort(); },
    [](VemkoVideoEncoder*) -> int { std::abort(); },
    [](const VemkoVideoEncoder*) -> const char* { std::abort(); },
    [](VemkoVideoEncoder*) { std::abort(); },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const VemkoVideoModule* vemko_video_module() {
  return &kStale;
}
