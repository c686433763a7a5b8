#pragma once
// A small synthesiser for the game's sounds and the demo disc's music: notes by name, a few
// voices (bell, pluck, soft square, pad, bass, drums) and a mixing buffer.

#include <cstdint>
#include <string>
#include <vector>

namespace vemko::tools {

// "C4", "F#5", "Bb3" as a frequency; "R" (a rest) and unknown names give 0.
double note_hz(const std::string& name);

enum class Voice { kBell, kPluck, kSquare, kPad, kBass, kKick, kSnare, kHat, kBrass };

// A mono or stereo buffer of float samples at one rate.
class MixBuffer {
 public:
  MixBuffer(int rate_hz, int channels, double length_s);
  int rate_hz() const { return rate_hz_; }
  // Adds a note starting at start_s, of length_s, at the given loudness and pan (-1 left .. 1
  // right).
  void add(Voice voice, double hz, double start_s, double length_s, double loudness,
           double pan = 0);
  // A short echo for space, then scales the peak to `peak`.
  void finish(double echo_s, double echo_level, double peak);
  const std::vector<float>& samples() const { return samples_; }

 private:
  int rate_hz_, channels_;
  std::vector<float> samples_;
  std::uint32_t noise_ = 22222;
};

}  // namespace vemko::tools
