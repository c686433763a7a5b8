#pragma once
// How loud the player listens: a volume from 0 to 100 and a mute, applied to the window's and the
// page's sound after the card's mixer, so that what the game sets in the card's own mixer stays as
// the game sets it. The recordings (--audio-out, --video-out, the window's videos) keep the game's
// sound as it is: the listening volume is the player's, not the game's.
//
// The volume goes up and down in steps of 10; a change while muted ends the mute. The gain is the
// cube of the volume's fraction, as the desktop's own volume controls make it, so that each step
// sounds about as large as the one before: 50 is about -18 dB, 10 is -60 dB.

#include <string>

namespace vemko::host {

class ListeningVolume {
 public:
  static constexpr int kDefaultPercent = 100;
  static constexpr int kStepPercent = 10;

  // A volume outside 0..100 is brought within it.
  explicit ListeningVolume(int percent = kDefaultPercent, bool muted = false);

  void lower();
  void raise();
  void toggle_mute();

  int percent() const { return percent_; }
  bool muted() const { return muted_; }
  // The factor the samples are multiplied by: 0 when muted.
  double gain() const;
  // What the player is shown: "Volume 80%", or "Sound muted".
  std::string describe() const;

 private:
  int percent_;
  bool muted_;
};

}  // namespace vemko::host
