#pragma once
// Something that makes sound for the audio mixer: the sound card's DSP, the CD drive.

#include <span>

namespace vemko::hw {

// The rate and layout of everything the audio mixer takes and gives: 44100 Hz, stereo, the left
// channel first in each frame.
inline constexpr int kAudioRate_hz = 44100;
inline constexpr int kAudioChannels = 2;

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Adds the source's next stereo frames (stereo.size() / 2 of them, interleaved left, right,
  // full scale -1..1, before the card's mixer levels) to `stereo`. Successive calls render
  // successive stretches of time; a silent source adds nothing. Called on the machine's thread.
  virtual void render(std::span<float> stereo) = 0;
  // Whether render would add anything now: a transfer or a track is playing. A window host's
  // wait only wakes to render more sound while some source is sounding.
  virtual bool sounding() const = 0;
};

}  // namespace vemko::hw
