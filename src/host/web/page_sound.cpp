#include "host/web/page_sound.h"

#include <algorithm>
#include <cmath>

#include "host/sound/silence.h"
#include "host/web/web_page.h"

namespace vemko::host::web {

namespace {

constexpr int kMixerRate_hz = 44100;
// A quiet page's timers come a few milliseconds late, and the player takes 128 frames at a time.
constexpr double kSlack_s = 0.010;
// The most sound waiting for a late page: enough for a page thread that other work holds 80 ms
// of every 100, with room to spare. A page held up longer than that (loading the world) breaks
// the sound once rather than keep every sound after it late; and once the work has passed, the
// target is back within seconds, and a sound in play as near its key as before.
constexpr double kMostWaiting_s = 0.150;
// The ratio as speexdsp takes it, input to output units, over these output units: speexdsp
// rescales its position from one ratio to the next in 32 bits, which a larger number overflows
// (it then goes on with the new ratio and its old position, out of its filter's table).
constexpr std::uint32_t kRatioUnits = 50000;
// So the ratio moves in steps of 20 ppm: a thirtieth of a cent of pitch, finer than the loop needs.
constexpr double kSteerStep = 1.0 / kRatioUnits;
// The page's target moves (a late page grows it; the player cuts the level when it falls); the
// level follows a rise within 0.1 % of pitch, 1.7 cents, where the window allows 0.5 %: ten times
// any sound card's clock error still, and a pitch that stays true to the ear while the level
// moves to a new target.
constexpr double kMostCorrection = 0.001;
// What the player's thread renders at a time.
constexpr double kQuantumFrames = 128;
// speexdsp's quality 3: at a ratio this near 1 its filter only interpolates between neighbouring
// frames, where a longer one costs more and changes nothing heard.
constexpr int kQuality = 3;
// Silence pushed through the resampler before the rest of a silent block is dropped, so that what
// its filter still holds of the sound before comes out.
constexpr std::size_t kFlushFrames = 128;

// The ratio of input to output frames, 44100 (1 + c) to the rate, as whole units.
StreamRatio ratio_for(long steps, int rate_hz) {
  const double nominal = static_cast<double>(kMixerRate_hz) / rate_hz * kRatioUnits;
  return {static_cast<std::uint32_t>(std::lround(nominal + static_cast<double>(steps))),
          kRatioUnits};
}

}  // namespace

PageSound::PageSound(const hw::AudioMixer& mixer, double render_period_s)
    : mixer_(mixer),
      render_period_s_(render_period_s),
      target_(render_period_s + kSlack_s, kMostWaiting_s - render_period_s - kSlack_s),
      control_(0.0, kMixerRate_hz, kMostCorrection) {}

PageSound::~PageSound() {
  if (resampler_) stream_resampler_destroy(resampler_);
}

bool PageSound::ready_for(int rate_hz) {
  if (rate_hz == rate_hz_) return resampler_ != 0;
  if (resampler_) stream_resampler_destroy(resampler_);
  rate_hz_ = rate_hz;
  steer_steps_ = 0;
  resampler_ = stream_resampler_create(ratio_for(0, rate_hz), kMixerRate_hz, rate_hz, kQuality);
  control_ = FillControl(target_.target_s() * rate_hz, rate_hz, kMostCorrection);
  return resampler_ != 0;
}

void PageSound::steer(double correction) {
  const long steps = std::lround(correction / kSteerStep);
  if (steps == steer_steps_) return;
  steer_steps_ = steps;
  stream_resampler_set_ratio(resampler_, ratio_for(steps, rate_hz_), kMixerRate_hz, rate_hz_);
}

void PageSound::take(std::span<const std::int16_t> stereo) {
  const double now_s = now_ms() / 1000.0;
  const double gap_s = now_s - last_take_s_;
  const bool followed = was_sounding_;
  last_take_s_ = now_s;
  was_sounding_ = mixer_.sounding();

  const int rate_hz = sound_rate();
  if (rate_hz <= 0) return;  // no player yet: dropped
  target_.came(now_s, followed ? gap_s - render_period_s_ : 0.0);
  target_.took(now_s, sound_burst() / rate_hz, kQuantumFrames / rate_hz);
  const bool resampled = ready_for(rate_hz);
  const double target_frames = target_.target_s() * rate_hz;
  control_.set_target_frames(target_frames);
  const double level = sound_level();

  // The level says something of the clocks only while the sound goes on from block to block; its
  // mean over the player's last quanta, not where this coming finds it (at its lowest).
  if (followed && sound_playing()) {
    steer(control_.update(sound_mean_level(), std::min(gap_s, 0.1)));
  } else {
    control_.restart();
  }

  // The output frames to hand over: all of them, or of silence only what the level lacks.
  std::size_t wanted = SIZE_MAX;
  if (is_silent(stereo)) {
    wanted = static_cast<std::size_t>(std::max(0.0, std::ceil(target_frames - level)));
  }
  std::size_t in_frames = stereo.size() / 2;
  if (!resampled) {
    in_frames = std::min(in_frames, wanted);
    if (in_frames > 0) play(stereo.first(2 * in_frames), target_frames);
    return;
  }
  // Output frames cost 44100 / rate input frames each, 0.1 % more or less.
  const double in_per_out = static_cast<double>(kMixerRate_hz) / rate_hz;
  if (wanted != SIZE_MAX) {
    const auto needed = static_cast<std::size_t>(std::ceil(wanted * in_per_out * 1.01));
    in_frames = std::min(in_frames, needed + kFlushFrames);
  }
  out_.resize(2 * (static_cast<std::size_t>(std::ceil(in_frames / in_per_out * 1.01)) + 64));
  std::size_t written = 0;
  for (std::size_t used = 0; used < in_frames;) {
    const StreamResampled step =
        stream_resampler_process(resampler_, stereo.subspan(2 * used, 2 * (in_frames - used)),
                                 std::span(out_).subspan(2 * written));
    if (step.used == 0 && step.written == 0) break;
    used += step.used;
    written += step.written;
  }
  if (written > 0 && wanted > 0) {
    play(std::span(out_).first(2 * std::min(written, wanted)), target_frames);
  }
}

}  // namespace vemko::host::web
