#pragma once
// A disc image from a CUE sheet and the files its tracks lie in.
//
// Files (the CUE sheet's FILE lines, relative to the sheet's folder; a name not found as it is
// spelled is looked up without regard to case, track_file_path.h)
//   BINARY    raw sectors, 2352 bytes each for audio: 588 frames of 16-bit little-endian stereo
//             (data tracks in the sector size of their mode: 2048, 2336, 2352, ...); a short last
//             sector is filled up with silence
//   MOTOROLA  the same with big-endian samples
//   any other type (WAVE, FLAC, AIFF, MP3, ...): an audio file that libsndfile reads, mono or
//             stereo, at any rate (sound_track_file.h)
//   The type word in any case, WAV for WAVE, and a byte-order mark before the sheet: cue_text.h.
// Tracks
//   Each track's pregap is a PREGAP of silence or the file's INDEX 00 .. INDEX 01 stretch; an
//   INDEX 00 in the file before the one its INDEX 01 opens (a gap appended to the track before)
//   runs to that file's end and on into the new file up to INDEX 01. A track runs in its file up
//   to the next track's first index there, or to the file's end. The sectors are numbered as
//   hardware/disc_image.h gives them.
//
// Opening reads the whole sheet and checks every file, so that a bad image is refused at once
// with one line of reason rather than found out while music plays. Reading is done on the
// caller's thread, sector by sector, from files kept open.

#include <filesystem>

#include "media/file_disc_image.h"

namespace vemko::media {

// Reads a CUE sheet and opens every file it names.
DiscOpening open_disc_image(const std::filesystem::path& cue_path);

}  // namespace vemko::media
