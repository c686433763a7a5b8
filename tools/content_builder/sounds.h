#pragma once
// The game's two samples and the demo disc's music.
//
// A music source (content/music/*.txt), one statement a line, # for comments:
//   title TEXT          the track's name
//   tempo BPM           beats a minute; a bar is four beats
//   chords NAME ...     one chord a bar: C, Am, F#m, G7, Bb ... (root, then m for minor, 7)
//   melody NOTE:BEATS   the tune over one round of the chords, e.g. E5:1 G5:0.5 R:0.5
//   rounds N            how often the chords go round (2 to 100): the first is an intro without
//                       the tune, the drums come in from the second, the last round ends on the
//                       tonic

#include <string>
#include <vector>

#include "formats/result.h"

namespace vemko::tools {

// The maker's logo sound and the welcome sound: mono samples -1..1 at 11025 Hz, each ending in
// at least 700 samples of silence that the game never plays.
std::vector<float> logo_jingle();
std::vector<float> welcome_sound();

struct Track {
  std::string title;
  std::vector<float> stereo;  // interleaved, 44100 Hz, a whole number of CD sectors long
};

// Makes a track from a music source; a fault in the source is refused as "NAME:LINE: reason"
// (or "NAME: reason" for what no one line holds), NAME being source_name.
Result<Track> make_track(const std::string& source, const std::string& source_name);

}  // namespace vemko::tools
