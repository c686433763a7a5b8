#pragma once
// A disc image's track file that is an audio file (WAVE, FLAC, AIFF, OGG, ...), as libsndfile
// decodes it, cut into sectors of 588 stereo frames at 44100 Hz:
//   1. Mono plays on both sides; more than two channels are refused.
//   2. A file at another rate is resampled to 44100 Hz by libsoxr as it plays, a sector at a
//      time, so that a long track never lies in memory whole. A read that does not follow the
//      one before (a seek) starts the resampler afresh a little before the sector, on an input
//      frame that falls on an output frame, so the sector sounds as it does in play from the
//      start.
//   3. The file's last sector is filled up with silence.

#include <filesystem>

#include "media/track_file.h"

namespace vemko::media {

// Opens an audio file as a track file; refused when libsndfile cannot read it.
TrackFileOpening open_sound_track_file(const std::filesystem::path& path);

}  // namespace vemko::media
