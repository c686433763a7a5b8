#pragma once
// The window's sound: the audio mixer's output on the default SDL audio device, 44100 Hz, stereo,
// signed 16-bit.
//
// The machine's thread pushes the mixer's blocks into an AudioRing; SDL's callback, on the audio
// thread, only pops from that ring (silence when it runs dry) and touches nothing else.
//
// Latency, from the DSP's 0x14 command to the speaker, with a device buffer of B frames:
//   render period   B / 2   the host wakes this often to render (render_period_s)
//   ring            2 B     at most this much waits (older frames are dropped)
//   device buffer   B       the callback's block, plus what the system's sound server keeps
// With the default B = 441 (10 ms) that is at most 5 + 20 + 10 = 35 ms before the server's own
// share, within the 50 ms budget. The ring is capped rather than blocking: a machine that renders
// a long stretch at once (after a slow step) loses the oldest of it instead of lagging behind.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/audio_ring.h"

namespace vemko::host {

class SdlAudio {
 public:
  static constexpr int kDefaultBufferFrames = 441;  // 10 ms at 44100 Hz

  // Opens the default audio device and starts it; nothing, with one line on why in `error`, when
  // there is none (the caller prints it, and the game goes on silent).
  static std::unique_ptr<SdlAudio> open(int buffer_frames, std::string& error);
  // Only open() makes one: the key is private.
  struct Passkey {
   private:
    friend class SdlAudio;
    Passkey() = default;
  };
  SdlAudio(Passkey, int buffer_frames);
  // Stops the device (the callback has returned for good once this is done) and closes it.
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The audio mixer's output: call from the machine's thread.
  void push(std::span<const std::int16_t> stereo) { ring_.push(stereo); }
  // How often the host should render while something sounds, to keep the device fed.
  double render_period_s() const;
  int buffer_frames() const { return buffer_frames_; }
  const AudioRing& ring() const { return ring_; }

 private:
  static void fill(void* self, std::uint8_t* stream, int length_bytes);

  int buffer_frames_;
  AudioRing ring_;
  std::uint32_t device_ = 0;
  bool subsystem_started_ = false;
};

}  // namespace vemko::host
