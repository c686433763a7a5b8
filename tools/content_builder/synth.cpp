/*
 * Turns note names into frequencies and mixes synthesised voices into a float buffer. add()
 * computes a note sample by sample and sums it onto what is already there, so notes may overlap
 * and need not come in order of time, and the sum may pass 1. finish() belongs once after the last
 * add(): it lays the echo over the whole mix and then scales it to the wanted peak.
 */
#include "content_builder/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vemko::tools {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
}

// Semitones count from C, where octaves start, and A4 is number 69 at 440 Hz: "C4" gives 12 * 5 +
// 0 = 60, about 261.6 Hz, and "Cb4" gives 59, the B below.
double note_hz(const std::string& name) {
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
  int semitone = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#')
    semitone += 1, ++i;
  else if (name[i] == 'b')
    semitone -= 1, ++i;
  if (i >= name.size() || name[i] < '0' || name[i] > '8') return 0;
  const int octave = name[i] - '0';
  const int midi = 12 * (octave + 1) + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

MixBuffer::MixBuffer(int rate_hz, int channels, double length_s)
    : rate_hz_(rate_hz),
      channels_(channels),
      samples_(static_cast<std::size_t>(std::ceil(length_s * rate_hz)) * channels, 0.0f) {}

void MixBuffer::add(Voice voice, double hz, double start_s, double length_s, double loudness,
                    double pan) {
  const auto first = static_cast<std::int64_t>(start_s * rate_hz_);
  const double tail_s = voice == Voice::kBell ? 1.2 : voice == Voice::kPad ? 0.6 : 0.12;
  // The tail is four time constants long, so the release has faded to e^-4, under 2 percent, where
  // the note is cut.
  const auto count = static_cast<std::int64_t>((length_s + tail_s) * rate_hz_);
  const auto frames = static_cast<std::int64_t>(samples_.size()) / channels_;
  // Equal power: the squares add to 1, so a note keeps its strength wherever it is panned. Pan 0
  // gives 0.707 on both sides, -1 gives 1 and 0.
  const double left = std::sqrt(0.5 * (1 - pan)), right = std::sqrt(0.5 * (1 + pan));
  for (std::int64_t n = 0; n < count && first + n < frames; ++n) {
    if (first + n < 0) continue;
    const double t = static_cast<double>(n) / rate_hz_;
    // After the note's length every voice dies away quickly.
    const double release = t < length_s ? 1.0 : std::exp(-(t - length_s) / (tail_s / 4));
    double v = 0;
    switch (voice) {
      case Voice::kBell: {
        const double env = std::exp(-t * 3.0);
        v = env *
            std::sin(kTwoPi * hz * t + 1.8 * std::exp(-t * 5) * std::sin(kTwoPi * hz * 3.5 * t));
        v += 0.25 * env * std::exp(-t * 4) * std::sin(kTwoPi * hz * 2.76 * t);
        break;
      }
      case Voice::kPluck: {
        const double env = std::exp(-t * 6.0);
        v = env *
            (std::sin(kTwoPi * hz * t) + 0.4 * std::sin(kTwoPi * 2 * hz * t) * std::exp(-t * 8));
        break;
      }
      case Voice::kSquare: {
        const double env = std::min(1.0, t * 60) * (0.7 + 0.3 * std::exp(-t * 4));
        const double vib = 1 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t * 2);
        double s = 0;
        for (int k = 1; k <= 9; k += 2)
          s += std::sin(kTwoPi * hz * vib * k * t) / k * std::exp(-0.12 * k);
        v = 0.8 * env * s;
        break;
      }
      case Voice::kBrass: {
        const double env = std::min(1.0, t * 25) * (0.8 + 0.2 * std::exp(-t * 3));
        double s = 0;
        for (int k = 1; k <= 6; ++k)
          s += std::sin(kTwoPi * hz * k * t) / (k * k) * std::min(1.0, t * (12 - k));
        v = env * s;
        break;
      }
      case Voice::kPad: {
        const double env = std::min(1.0, t / 0.35);
        v = env * (std::sin(kTwoPi * hz * t) + 0.5 * std::sin(kTwoPi * hz * 1.003 * t + 1) +
                   0.3 * std::sin(kTwoPi * hz * 2.002 * t));
        v *= 0.5;
        break;
      }
      case Voice::kBass: {
        const double env = std::min(1.0, t * 200) * (0.6 + 0.4 * std::exp(-t * 5));
        v = env * (std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2 * hz * t));
        break;
      }
      case Voice::kKick: {
        // hz goes unused here: f starts at 140 and falls towards 50.
        const double f = 50 + 90 * std::exp(-t * 30);
        v = std::exp(-t * 12) * std::sin(kTwoPi * f * t);
        break;
      }
      case Voice::kSnare:
      case Voice::kHat: {
        // The state runs on from note to note, so hits differ, yet the fixed start makes the same
        // calls in the same order give the same sound.
        noise_ = noise_ * 1664525u + 1013904223u;
        const double white =
            static_cast<double>(noise_ >> 8) / static_cast<double>(1u << 24) * 2 - 1;
        v = voice == Voice::kHat
                ? white * std::exp(-t * 60) * 0.5
                : (white * 0.7 + 0.3 * std::sin(kTwoPi * 190 * t)) * std::exp(-t * 18);
        break;
      }
    }
    v *= loudness * release;
    const auto at = static_cast<std::size_t>((first + n) * channels_);
    if (channels_ == 1) {
      samples_[at] += static_cast<float>(v);
    } else {
      samples_[at] += static_cast<float>(v * left);
      samples_[at + 1] += static_cast<float>(v * right);
    }
  }
}

void MixBuffer::finish(double echo_s, double echo_level, double peak) {
  const auto delay = static_cast<std::size_t>(echo_s * rate_hz_) * channels_;
  if (delay > 0) {
    // Left and right echo from the other side, which widens the sound.
    for (std::size_t i = delay; i < samples_.size(); ++i) {
      // delay is a whole number of frames, so i - delay is on the same side as i, and ^ 1 picks
      // the other side of that frame.
      const std::size_t from = channels_ == 2 ? ((i - delay) ^ 1) : i - delay;
      // Reads samples that already carry echo, so one sound returns again and again: at level 0.3
      // with 0.3, then 0.09.
      samples_[i] += static_cast<float>(echo_level) * samples_[from];
    }
  }
  float most = 0;
  for (float s : samples_) most = std::max(most, std::abs(s));
  // A silent buffer would divide by zero.
  if (most > 0) {
    const auto scale = static_cast<float>(peak / most);
    for (float& s : samples_) s *= scale;
  }
}

}  // namespace vemko::tools
