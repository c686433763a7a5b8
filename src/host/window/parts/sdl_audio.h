#pragma once
// The window's sound: the audio mixer's output on the default SDL audio device, stereo, signed
// 16-bit, at the device's own rate (44100 Hz where it takes that).
//
// The machine's side pushes the mixer's blocks into an AudioRing
// (host/window/parts/sound_render_thread.h says who renders them, and when); SDL's callback, on the
// audio thread, only reads that ring through a DeviceFeed (host/sound/device_feed.h), which follows
// the device's clock and fades out and in across a dropout, then scales it by the listening volume
// (host/sound/gain_ramp.h), and touches nothing else.
//
// Latency, from the DSP's 0x14 command (or a CD play request) to the speaker, with a device
// buffer of B as opened:
//   render period   P = B / 2, at most 5 ms   how late the next render of the machine can be
//   fill target     T = B + P + L             what the ring holds as a device pull begins: one
//                                             pull's worth, a render period, and slack L for a
//                                             late render (a scheduler's delay): 10 ms
//   device          S                         what the device holds after the callback filled
//                                             it, and plays out: its buffer B, what a
//                                             PulseAudio server keeps of the stream, or
//                                             PipeWire's quantum (SDL asks for one of B)
// The budget is P + T + S: 35 ms with the default B = 220 frames at 44100 Hz (5 ms) through a
// sound server that holds 15 ms. The feed's resampler holds about 5 ms of its input besides
// (DeviceFeed::resampler_hold_s), which the budget does not count.
//
// T above is the least target. The feed grows it (host/sound/fill_target.h) by what the device
// takes at once beyond one pull (a sound server's graph that asks for a quantum as a burst of
// pulls: what the ring holds the more for it, the server holds the less, so the delay heard stays),
// and by how late the render comes, as far as the budget leaves room below kMostDelay_s: with the
// defaults through a sound server, 5 ms.
//
// A sound server is a second hand-over, and its slack is the one that covers a late audio
// thread: SDL's thread (and the client library's, which wakes it) must refill the server's stream
// before it runs dry, while the ring covers a late render. SDL asks PulseAudio for a stream of one
// device buffer, so that a 10 ms stream broke whenever those threads woke 5 ms late on a busy
// machine. Through PulseAudio the stream is made kServerBuffer_s long (its client library's
// PULSE_LATENCY_MSEC, where the player has not set it) and the device pulls small blocks of B:
// on a machine busy beyond its cores both the render and SDL's thread were seen to wake up to
// 10 ms late. The stream covers SDL's thread. The ring's slack is the same 10 ms whatever the
// device, and a render seen late grows the target by as much, as far as kMostDelay_s leaves room:
// a slack of 15 ms from the start put every sound 5 ms later on every machine, 40 to 45 ms from
// the key to the sink with the resampler's hold. A player's own PULSE_LATENCY_MSEC is taken as it
// is, and the budget says what it makes. Behind SDL's pulseaudio driver may be PulseAudio or
// PipeWire's pipewire-pulse (host/window/parts/pulse_server.h): --verbose names which. Through
// SDL's pipewire driver the buffer is the graph's quantum (device_buffer_for), which moves the
// block to the sink.
//
// Once the device pulls, the ring holds at most 2 T, and on top of that what a sound server holds
// beyond the device's buffer (a late SDL thread that the server's stream covers piles up here):
// beyond that (a device that stopped pulling) the oldest frames are dropped. Before its first
// pull (a sound server can take a second to start its stream) it keeps up to two seconds, so that
// the first sound is heard whole; the delay that leaves goes at the next silence
// (host/sound/device_feed.h). Silence goes into the ring only up to the target, so a long quiet
// wait never queues a delay in front of the next sound.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/sound/audio_ring.h"
#include "host/sound/device_feed.h"
#include "host/sound/gain_ramp.h"

namespace vemko::host {

class SdlAudio {
 public:
  static constexpr int kDefaultBufferFrames = 220;  // 5 ms at 44100 Hz
  static constexpr double kSlack_s = 0.010;
  static constexpr double kServerBuffer_s = 0.015;
  static constexpr double kMaxRenderPeriod_s = 0.005;
  // The most a sound should wait from the machine to the speaker, where the least target leaves
  // room for it.
  static constexpr double kMostDelay_s = 0.040;

  // The delay a device of buffer_s that holds device_s after a pull allows.
  struct Budget {
    double render_s;     // P
    double target_s;     // T, the least
    double device_s;     // S
    double most_late_s;  // how far the target may grow for a late render
    double total_s() const { return render_s + target_s + device_s; }
  };
  static Budget budget_for(double buffer_s, double device_s);

  // Opens the default audio device and starts it; nothing, with one line on why in `error`, when
  // there is none (the caller prints it, and the game goes on silent).
  // The device plays at `gain` (set_gain) from its first sample.
  static std::unique_ptr<SdlAudio> open(int buffer_frames, std::string& error, double gain = 1.0);
  // The buffer to ask SDL's `driver` for, in frames of the device's rate, for a player's
  // `asked_frames`: kept to 1 ms to half a second, and through SDL's pipewire driver the graph's
  // quantum (a power of two of 512 frames or more, or the quantum the player has set).
  static int device_buffer_for(const std::string& driver, int asked_frames);
  // Only open() makes one: the key is private.
  struct Passkey {
   private:
    friend class SdlAudio;
    Passkey() = default;
  };
  explicit SdlAudio(Passkey);
  // Stops the device (the callback has returned for good once this is done) and closes it.
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The listening volume's gain (host/sound/listening_volume.h), reached by a short ramp.
  // Any thread.
  void set_gain(double gain) { gain_->set_target(gain); }
  // The audio mixer's output: call from the machine's side.
  void push(std::span<const std::int16_t> stereo);
  // The layout for a device buffer of buffer_s: how often the machine's side renders while
  // something sounds, and what the ring should hold as a pull begins, in frames of 44100 Hz.
  static double render_period_for(double buffer_s);
  static double fill_target_for(double buffer_s);

  // How often the machine's side should render while something sounds.
  double render_period_s() const;
  // What the ring should hold as a device pull begins, in frames of 44100 Hz, at the least.
  double fill_target_frames() const;
  // The most frames the ring keeps once the device pulls: twice the target as it is now, and
  // what a sound server holds beyond the device's buffer.
  std::size_t ring_limit_frames() const;
  // The budget for the device as opened (--verbose, latency_budget_s).
  Budget budget() const { return budget_for(buffer_s(), device_s_); }
  // What the device holds after a pull, ahead of the speaker: its buffer, or a sound server's
  // stream.
  double device_s() const { return device_s_; }
  // The most a sound should wait from its start in the machine to the speaker.
  double latency_budget_s() const;
  // The device as opened: its rate, format and buffer, the sound server behind it and the budget
  // that follows (--verbose). The server is asked for its name: up to half a second.
  std::string describe() const;

  int buffer_frames() const { return buffer_frames_; }
  int device_rate_hz() const { return device_rate_hz_; }
  // SDL's id of the device as opened, which its SDL_AUDIODEVICEREMOVED event names, and the
  // driver that opened it.
  std::uint32_t device_id() const { return device_; }
  const std::string& driver() const { return driver_; }
  const AudioRing& ring() const { return *ring_; }
  const DeviceFeed& feed() const { return *feed_; }

  // The thread that calls the device's callback asks for the highest priority as it starts, but
  // an ordinary user's request, which only rtkit grants (over the system bus), was seen never to
  // reach it for SDL's own audio thread, while the same request from the game's threads did. So
  // once that thread has pulled, the game thread asks for it: once, and only for a thread that is
  // not real-time already (a sound server's, which a request for a nice level would lower). Call
  // on the game thread; it may wait for rtkit's answer.
  void raise_device_thread();
  bool device_thread_to_raise() const { return !device_thread_raised_ && device_thread() != 0; }
  // The callback's thread, once it has pulled (0 before).
  long device_thread() const { return device_thread_.load(std::memory_order_relaxed); }

  // Through SDL's pipewire driver, the graph's quantum where it is larger than the buffer: SDL
  // hands over one buffer a cycle, so the device pulls that fraction of its rate and the rest of
  // each cycle is silence (a graph forced to a larger quantum, or raised for another device).
  // Looked at on the game thread, as often as it likes; a quantum once two half seconds in a row
  // have pulled under three quarters of the rate and shown the same quantum (one such stretch is
  // a stopped process, the game thread stopped with it), nothing otherwise.
  std::optional<int> quantum_beyond_buffer();
  // The quantum, in frames, that pulls of `frames_per_s` in all show for a device of
  // `buffer_frames` at `rate_hz`: the power of two that a cycle moves; nothing at three quarters
  // of the rate or more, or for a cycle beyond PipeWire's largest quantum (8192 frames).
  static std::optional<int> quantum_for_pulls(double frames_per_s, int buffer_frames, int rate_hz);

 private:
  static void fill(void* self, std::uint8_t* stream, int length_bytes);
  double buffer_s() const { return static_cast<double>(buffer_frames_) / device_rate_hz_; }

  int buffer_frames_ = 0;
  int device_rate_hz_ = 0;
  double device_s_ = 0;
  std::uint16_t device_format_ = 0;
  std::string driver_;
  std::unique_ptr<AudioRing> ring_;
  std::unique_ptr<DeviceFeed> feed_;
  std::unique_ptr<GainRamp> gain_;  // after the feed, in the device's callback
  // When the last block came, and whether it sounded (on the machine's side only).
  double last_push_s_ = -1.0;
  bool last_push_sounded_ = false;
  // The mixer's frames since the first block, and when that came: how far its sound is behind
  // the present.
  double first_push_s_ = -1.0;
  std::uint64_t frames_since_first_ = 0;
  std::uint32_t device_ = 0;
  bool subsystem_started_ = false;
  std::atomic<long> device_thread_ = 0;
  bool device_thread_raised_ = false;
  // The frames the device has pulled (on its thread), and what quantum_beyond_buffer last saw of
  // them: when, how many, and the quantum that half second showed.
  std::atomic<std::uint64_t> frames_pulled_ = 0;
  double pulls_seen_s_ = -1.0;
  std::uint64_t frames_seen_ = 0;
  std::optional<int> quantum_seen_;
};

}  // namespace vemko::host
