#pragma once
// A CUE sheet's text as libcue is given it, and what its lines say that libcue keeps to itself.
//
// Sheets as rippers and editors save them differ from what libcue reads:
//   1. A UTF-8 byte-order mark may open the text; it is dropped.
//   2. A FILE line's type word may be in any case (`binary`, `Wave`) or spelled `WAV`; it is
//      handed on in upper case, WAV as WAVE, and kept per file name.
//   3. A FILE line may stand inside a track, between its TRACK and its INDEX 01 (Exact Audio
//      Copy's "gaps appended to the previous track" rips: the track's INDEX 00 lies in the file
//      before). libcue gives such a track its new file but the tracks after it the old one, so
//      each track's files are taken from the lines: the file in force at its INDEX 00 and at its
//      INDEX 01.
// Everything else (times, modes, PREGAP) is libcue's to read.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vemko::media {

struct CueText {
  // The files in force at one track's index lines, by name as the FILE line gives it; empty
  // where the track has no such index or no FILE line was read before it.
  struct TrackFiles {
    std::string at_index_0;
    std::string at_index_1;
  };
  std::string sheet;                         // the text for libcue
  std::map<std::string, std::string> types;  // file name to its type word, normalised
  std::vector<TrackFiles> tracks;            // one for each TRACK line, in order
};

// Reads a sheet's lines as the rules above say.
CueText read_cue_text(std::string_view sheet);

}  // namespace vemko::media
