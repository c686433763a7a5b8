#pragma once
// A CUE sheet's text as libcue is given it, and what its lines say that libcue keeps to itself.
//
// Sheets as rippers and editors save them differ from what libcue reads:
//   1. A UTF-8 byte-order mark may open the text; it is dropped.
//   2. A FILE line's type word may be in any case (`binary`, `Wave`) or spelled `WAV`; it is
//      handed on in upper case, WAV as WAVE, and kept per file name.
// Everything else (times, modes, PREGAP) is libcue's to read.

#include <map>
#include <string>
#include <string_view>

namespace vemko::media {

struct CueText {
  std::string sheet;                         // the text for libcue
  std::map<std::string, std::string> types;  // file name to its type word, normalised
};

// Reads a sheet's lines as the rules above say.
CueText read_cue_text(std::string_view sheet);

}  // namespace vemko::media
