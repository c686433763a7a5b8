#pragma once
// Where a CUE sheet's file name lies on disk. Rips copied between systems keep their sheet but
// not always the case of their file names (`TRACK01.WAV` on the sheet, `track01.wav` on disk):
//   1. The name as the sheet gives it, relative to the sheet's folder, wins when it exists.
//   2. Otherwise each part of the name that does not exist is looked up in its folder without
//      regard to the case of ASCII letters; the first entry in the folder's order that matches is
//      taken.
//   3. A name still not found is given back as the sheet spells it, for the reason to quote.

#include <filesystem>
#include <string>

namespace vemko::media {

// The path of the sheet's file `name` in `folder`, by the rules above.
std::filesystem::path find_track_file(const std::filesystem::path& folder, const std::string& name);

}  // namespace vemko::media
