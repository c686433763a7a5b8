#pragma once
// The audio mixer's sound on its way to the page's player, an audio worklet (sound_worklet.js):
// the game thread's side of the hand-over, the same fill-and-follow rule as the window's.
//
// 1. Following the audio clock: each block the mixer renders is resampled from 44100 Hz to the
//    player's rate, a little faster or slower (within 0.1 %) as FillControl says from the
//    player's level, so the level stays at its target whatever the audio clock does against the
//    page's clock, and follows the target as it moves. The
//    resampler is speexdsp's in the page, whose ratio can move between blocks without a break.
// 2. The target is FillTarget's (host/sound/fill_target.h): a render period and 10 ms of slack on a
//    page that keeps time, as much more as the page's thread is seen to come late (up to 120 ms;
//    a longer hold, such as loading the world, is a one-off, and the target does not grow for
//    it), and what the player's thread takes at once beyond a quantum (WebKit renders its
//    worklet in bursts). A render that comes past its period while something sounded was late by
//    as much (other work held the page's one thread); a render after nothing sounded was not
//    asked for sooner and is not late. The target falls back within seconds once the cause has
//    passed; the player cuts the level down to it with a fade.
// 3. Silence is handed over only as far as it brings the level up to the target: a long stretch
//    rendered at once after nothing sounded adds no delay to the sound that follows it.
// 4. Before the player has started (the player's first key or click), blocks are dropped.
// The player plays what it holds; running dry it fades out and waits for the target again.

#include <cstdint>
#include <span>
#include <vector>

#include "hardware/audio_mixer.h"
#include "host/sound/fill_control.h"
#include "host/sound/fill_target.h"

namespace vemko::host::web {

class PageSound {
 public:
  // The render period is the one the mixer is given: how often the page renders while something
  // sounds.
  PageSound(const hw::AudioMixer& mixer, double render_period_s);
  ~PageSound();
  PageSound(const PageSound&) = delete;
  PageSound& operator=(const PageSound&) = delete;

  // One block of the mixer's interleaved stereo 44100 Hz frames, as it renders it.
  void take(std::span<const std::int16_t> stereo);

 private:
  // The page's resampler for the player's rate, made anew when the rate is new; false when the
  // page has none (the frames then go as they are).
  bool ready_for(int rate_hz);
  // Sets the resampler's ratio for the correction, in steps of 20 ppm.
  void steer(double correction);

  const hw::AudioMixer& mixer_;
  double render_period_s_;
  FillTarget target_;
  FillControl control_;
  int rate_hz_ = 0;
  int resampler_ = 0;
  long steer_steps_ = 0;
  bool was_sounding_ = false;
  double last_take_s_ = 0.0;
  std::vector<std::int16_t> out_;
};

}  // namespace vemko::host::web
