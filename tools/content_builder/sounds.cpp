/*
 * Renders the game's two short samples and turns a music source into a finished stereo track. Both
 * paths place notes by start time in a MixBuffer, call finish() for echo and peak once the last
 * note is in, and then lengthen the result with zeros. make_track first reads the whole source,
 * refusing the first fault it meets, and only then lays out time, since the buffer's length
 * depends on the tempo, the rounds and the number of chords.
 */
#include "content_builder/sounds.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "content_builder/synth.h"
#include "formats/wav_file.h"

namespace vemko::tools {

namespace {

constexpr int kSilentTail = kUnplayedTailBytes + 100;
constexpr std::size_t kCdSectorFrames = 588;  // 2352 bytes of 16-bit stereo
// The most rounds a source may ask for, far above any song's.
constexpr int kMostRounds = 100;

// Runs after finish(), so no echo spills into the tail and it stays exactly zero.
std::vector<float> with_silent_tail(const MixBuffer& mix) {
  std::vector<float> out = mix.samples();
  out.insert(out.end(), kSilentTail, 0.0f);
  // An even number of bytes: an odd data chunk would end in a pad byte of 0, a click.
  if (out.size() % 2 != 0) out.push_back(0.0f);
  return out;
}

struct Chord {
  double root_hz = 0;
  std::vector<int> intervals;  // semitones above the root
};

// Splits a name into root, optional sharp or flat, and kind, and sets the root in octave 3. "F#m7"
// gives the root "F#", looked up as "F#3", and the rest "m7", so the intervals are 0, 3, 7, 10; an
// empty rest keeps the major triad set at the start.
Result<Chord> parse_chord(const std::string& name) {
  std::size_t i = 1;
  std::string root = name.substr(0, 1);
  if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) root += name[i++];
  Chord chord{note_hz(root + "3"), {0, 4, 7}};
  if (chord.root_hz == 0) return Failure{"unknown chord " + name};
  const std::string rest = name.substr(i);
  if (rest == "m")
    chord.intervals = {0, 3, 7};
  else if (rest == "7")
    chord.intervals = {0, 4, 7, 10};
  else if (rest == "m7")
    chord.intervals = {0, 3, 7, 10};
  else if (rest == "maj7")
    chord.intervals = {0, 4, 7, 11};
  else if (!rest.empty())
    return Failure{"unknown chord " + name};
  return chord;
}

// A number above zero, written whole: "1.5" but not "x", "1x", "0", "-2", "inf" or "nan".
std::optional<double> positive_number(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no blanks and takes "inf" and "nan" as numbers; stopping before the end shows
  // trailing text, as in "1x".
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value) || value <= 0)
    return std::nullopt;
  return value;
}

// Equal temperament: 12 steps double the frequency, so 220 Hz up 12 is 440 Hz.
double semitones(double hz, int n) { return hz * std::pow(2.0, n / 12.0); }

}  // namespace

std::vector<float> logo_jingle() {
  MixBuffer mix(kSampleRate_hz, 1, 2.6);
  const char* notes[] = {"G4", "C5", "E5", "G5", "C6"};
  for (int i = 0; i < 5; ++i)
    mix.add(Voice::kBell, note_hz(notes[i]), 0.12 * i, 0.3, 1.0 - 0.08 * i);
  // The pad needs 1.2 s and its 0.6 s tail, so it ends at 2.4 s, inside the buffer's 2.6 s.
  for (const char* n : {"C5", "E5", "G5", "B5"}) mix.add(Voice::kPad, note_hz(n), 0.6, 1.2, 0.35);
  mix.add(Voice::kBell, note_hz("C7"), 0.62, 0.2, 0.3);
  mix.finish(0.09, 0.3, 0.9);
  return with_silent_tail(mix);
}

std::vector<float> welcome_sound() {
  MixBuffer mix(kSampleRate_hz, 1, 1.9);
  mix.add(Voice::kBrass, note_hz("G4"), 0.0, 0.16, 0.8);
  mix.add(Voice::kBrass, note_hz("G4"), 0.2, 0.12, 0.8);
  for (const char* n : {"C5", "E5", "G5"}) mix.add(Voice::kBrass, note_hz(n), 0.36, 1.0, 0.6);
  mix.add(Voice::kBass, note_hz("C3"), 0.36, 1.0, 0.6);
  mix.add(Voice::kKick, 0, 0.36, 0.2, 0.7);
  mix.finish(0.07, 0.25, 0.9);
  return with_silent_tail(mix);
}

Result<Track> make_track(const std::string& source, const std::string& source_name) {
  Track track;
  double tempo = 100;
  int rounds = 4;
  std::vector<Chord> chords;
  std::vector<std::pair<double, double>> melody;  // hz (0 a rest), beats
  std::istringstream in(source);
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    const auto failure = [&](const std::string& reason) {
      return Failure{source_name + ":" + std::to_string(line_number) + ": " + reason};
    };
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "title") {
      std::getline(words >> std::ws, track.title);
    } else if (word == "tempo") {
      std::string value;
      words >> value;
      const auto number = positive_number(value);
      if (!number) return failure("tempo \"" + value + "\" is not a number of beats a minute");
      tempo = *number;
    } else if (word == "rounds") {
      std::string value;
      words >> value;
      const char* end = value.data() + value.size();
      const auto [stop, error] = std::from_chars(value.data(), end, rounds);
      // An overflowing number sets error and leaves rounds at its old value, so the range test
      // alone would let it through.
      if (value.empty() || error != std::errc{} || stop != end || rounds < 2 ||
          rounds > kMostRounds) {
        return failure("rounds \"" + value + "\" is not a whole number from 2 to " +
                       std::to_string(kMostRounds));
      }
    } else if (word == "chords") {
      for (std::string c; words >> c;) {
        auto chord = parse_chord(c);
        if (!chord) return failure(chord.error());
        chords.push_back(*chord);
      }
    } else if (word == "melody") {
      for (std::string n; words >> n;) {
        const auto colon = n.find(':');
        if (colon == std::string::npos) return failure("note " + n + " has no :BEATS");
        const std::string name = n.substr(0, colon);
        // note_hz gives 0 for a rest and for an unknown name alike, so "R" has to be told apart by
        // its name.
        const double hz = name == "R" ? 0 : note_hz(name);
        if (name != "R" && hz == 0) return failure("unknown note " + name);
        const auto beats = positive_number(n.substr(colon + 1));
        if (!beats) return failure("note " + n + " does not last a number of beats");
        melody.emplace_back(hz, *beats);
      }
    } else {
      return failure("unknown statement \"" + word + "\"");
    }
  }
  if (chords.empty()) return Failure{source_name + ": a track needs its chords"};

  // At tempo 100 a beat is 0.6 s and a bar 2.4 s; four chords and four rounds make 38.4 s, and the
  // two bars for the ending bring it to 43.2 s.
  const double beat_s = 60.0 / tempo, bar_s = 4 * beat_s;
  const double round_s = bar_s * static_cast<double>(chords.size());
  const double length_s = round_s * rounds + 2 * bar_s;  // the last chord rings out
  MixBuffer mix(kCdRate_hz, 2, length_s + 1.5);
  for (int r = 0; r < rounds; ++r) {
    const double t0 = r * round_s;
    // The tune sits out the first and last rounds: of 4 it plays in r = 1 and 2. With only 2
    // rounds it would never play, so the limit rises by one and r = 1 has it.
    const bool drums = r > 0, tune = r > 0 && r < rounds - 1 + (rounds <= 2);
    for (std::size_t b = 0; b < chords.size(); ++b) {
      const Chord& c = chords[b];
      const double bar = t0 + static_cast<double>(b) * bar_s;
      for (int iv : c.intervals)
        mix.add(Voice::kPad, semitones(c.root_hz, iv + 12), bar, bar_s, 0.10, iv % 2 ? -0.4 : 0.4);
      // Bass on one and three, a walk up on four.
      mix.add(Voice::kBass, c.root_hz / 2, bar, 2 * beat_s * 0.9, 0.35);
      mix.add(Voice::kBass, semitones(c.root_hz / 2, 7), bar + 2 * beat_s, beat_s * 0.9, 0.3);
      mix.add(Voice::kBass, c.root_hz / 2, bar + 3 * beat_s, beat_s * 0.9, 0.3);
      // An arpeggio in eighths across the stereo field.
      for (int e = 0; e < 8; ++e) {
        // A triad wraps round after three steps: 0, 4, 7, 0, then an octave up 16, 19, 12, 16. A
        // seventh chord fills each half once: 0, 4, 7, 10, 12, 16, 19, 22.
        const int iv =
            c.intervals[static_cast<std::size_t>(e) % c.intervals.size()] + (e >= 4 ? 12 : 0);
        mix.add(Voice::kPluck, semitones(c.root_hz, iv + 12), bar + e * beat_s / 2, beat_s / 2,
                0.12, e % 2 ? 0.6 : -0.6);
      }
      if (drums) {
        for (int q = 0; q < 4; ++q) {
          if (q % 2 == 0)
            mix.add(Voice::kKick, 0, bar + q * beat_s, 0.2, 0.5);
          else
            mix.add(Voice::kSnare, 0, bar + q * beat_s, 0.15, 0.22, 0.1);
        }
        for (int e = 0; e < 8; ++e)
          mix.add(Voice::kHat, 0, bar + e * beat_s / 2, 0.05, e % 2 ? 0.08 : 0.13, 0.3);
      }
    }
    if (tune) {
      // The tune restarts with the round, so its beats should add up to four for each chord; a
      // longer one sounds on into the next round.
      double t = t0;
      for (const auto& [hz, beats] : melody) {
        // A rest adds no sound but still moves the time on; at 0.92 of its length a note is
        // already in its release when the next one starts.
        if (hz > 0) mix.add(Voice::kSquare, hz, t, beats * beat_s * 0.92, 0.22, -0.1);
        t += beats * beat_s;
      }
    }
  }
  // The ending: the first chord held.
  const Chord& home = chords.front();
  const double end = rounds * round_s;
  for (int iv : home.intervals)
    mix.add(Voice::kPad, semitones(home.root_hz, iv + 12), end, 1.5 * bar_s, 0.14);
  mix.add(Voice::kBass, home.root_hz / 2, end, 1.5 * bar_s, 0.35);
  mix.add(Voice::kBell, semitones(home.root_hz, 24), end, bar_s, 0.2);
  mix.finish(3 * beat_s / 4, 0.22, 0.85);

  track.stereo = mix.samples();
  // A whole number of CD sectors, as a track on a disc is.
  const std::size_t frames = track.stereo.size() / 2;
  // Rounds up and fills with silence: 1000 frames become 2 sectors, which is 1176 frames or 2352
  // floats.
  track.stereo.resize(2 * ((frames + kCdSectorFrames - 1) / kCdSectorFrames) * kCdSectorFrames,
                      0.0f);
  return track;
}

}  // namespace vemko::tools
