#pragma once
// A Sound Blaster Pro-class card: its digital sound processor (DSP) and its mixer.
//
// Ports, from the base port (0x220 unless built elsewhere)
//   base+4   RW mixer register index
//   base+5   RW mixer data of the selected register
//   base+6   W  DSP reset: 1 holds the DSP in reset, the 0 that follows lets it go; it then
//               answers 0xAA. A reset stops a transfer at once and turns the speaker off.
//   base+10  R  DSP read data: the DSP's answer (the last one again when there is none)
//   base+12  W  DSP command or command data
//            R  write-buffer status: bit 7 set = busy; this DSP is always ready (0x7F)
//   base+14  R  read-buffer status: bit 7 set = an answer waits at base+10 (0xFF, else 0x7F)
// DSP commands
//   0x40 tc      time constant: the DSP plays 1000000 / (256 - tc) samples a second
//   0x14 lo hi   8-bit single-cycle DMA output of (hi * 256 + lo) + 1 unsigned mono bytes, taken
//                one by one from the card's DMA channel at the DSP's rate (below)
//   0xD1 / 0xD3  speaker on / off (off: the transfer runs on, silently)
//   anything else is ignored, and so are its data bytes, which are read as commands
// Mixer registers, each two 4-bit levels: left in bits 4-7, right in bits 0-3. A level is
// 2 dB of attenuation a step below 15 (0 dB); level 0 is silence.
//   0x00  W  reset: every register back to its switch-on value
//   0x04  voice (the DSP's output)        switch-on 0xCC (-6 dB each side)
//   0x22  master (everything the card plays)  switch-on 0xCC
//   0x28  CD audio                         switch-on 0xCC
// Other registers keep and read back what is written, and do nothing.
// The switch-on levels are a moderate middle setting, so that a program that never touches
// the mixer is heard without being at full volume.
// The transfer in time
//   Sample k of a transfer started at t0 is due at t0 + k / rate. The card is a timed device: as
//   the machine moves it on, it takes from the channel every sample whose moment has passed, a
//   byte, or silence when the channel has nothing to give (the DSP stalls: the byte comes a
//   sample later). Its resampler reads ahead of what it gives out, and a sample it asks for
//   before its moment is taken then, early: so what the channel shows at a moment is every due
//   byte and the resampler's read-ahead. How far that reaches depends on the library and the
//   rate; measured with libsoxr, up to about 1900 samples at rates up to 44100 Hz (about a
//   quarter of a second at the lowest rate, a tenth at 11111 Hz), more samples but less time
//   above. A reset stops the transfer at once: what was taken ahead is never heard.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "hardware/audio_source.h"
#include "hardware/dma8237.h"
#include "hardware/port_bus.h"
#include "hardware/resampler.h"
#include "hardware/stereo_gain.h"
#include "hardware/timed_device.h"

namespace vemko::hw {

inline constexpr std::uint16_t kSbDefaultBase = 0x220;
inline constexpr int kSbDefaultDmaChannel = 1;
inline constexpr std::uint16_t kSbMixerIndexPort = 4;
inline constexpr std::uint16_t kSbMixerDataPort = 5;
inline constexpr std::uint16_t kSbDspResetPort = 6;
inline constexpr std::uint16_t kSbDspReadDataPort = 10;
inline constexpr std::uint16_t kSbDspWritePort = 12;
inline constexpr std::uint16_t kSbDspReadStatusPort = 14;
inline constexpr std::uint8_t kSbDspResetAnswer = 0xAA;

inline constexpr std::uint8_t kDspSetTimeConstant = 0x40;
inline constexpr std::uint8_t kDspDmaOutput8 = 0x14;
inline constexpr std::uint8_t kDspSpeakerOn = 0xD1;
inline constexpr std::uint8_t kDspSpeakerOff = 0xD3;

inline constexpr std::uint8_t kMixerReset = 0x00;
inline constexpr std::uint8_t kMixerVoice = 0x04;
inline constexpr std::uint8_t kMixerMaster = 0x22;
inline constexpr std::uint8_t kMixerCd = 0x28;
inline constexpr std::uint8_t kMixerSwitchOnLevels = 0xCC;

// The linear gain of one 4-bit mixer level: 2 dB less a step below 15, 0 for level 0.
float mixer_level_gain(int level);
// Both sides of a mixer register: the high nibble left, the low nibble right.
StereoGain mixer_register_gain(std::uint8_t value);
// The rate a time constant gives: 1000000 / (256 - tc) samples a second.
double dsp_rate_hz(std::uint8_t time_constant);

class SoundBlaster : public AudioSource, public TimedDevice {
 public:
  SoundBlaster(PortBus& bus, Dma8237& dma, std::uint16_t base_port = kSbDefaultBase,
               int dma_channel = kSbDefaultDmaChannel);
  ~SoundBlaster() override;
  SoundBlaster(const SoundBlaster&) = delete;
  SoundBlaster& operator=(const SoundBlaster&) = delete;

  // The DSP's output at 44100 Hz through the voice level; silent with the speaker off.
  void render(std::span<float> stereo) override;
  // From a 0x14 command until its last byte has been heard, or a reset; but not while the DSP
  // waits for a channel that gives nothing (masked, or set up on another channel) and every byte
  // it was given has been heard: such a wait may last the whole run, and a window host would
  // wake all that time to render silence. It sounds again once the channel gives.
  bool sounding() const override;

  // Takes every sample of the transfer due by t_s that the resampler has not taken ahead.
  void advance_to(double t_s) override;
  // Nothing: what the transfer takes shows only at the ports, and the machine catches up before
  // the program reaches them, so no wait needs to wake for it.
  std::optional<double> next_event_s() const override { return std::nullopt; }

  // What the mixer applies on top of its own sources: master for the DSP, CD x master for the
  // CD drive.
  StereoGain master_gain() const { return mixer_register_gain(mixer_[kMixerMaster]); }
  StereoGain cd_gain() const { return mixer_register_gain(mixer_[kMixerCd]); }
  StereoGain voice_gain() const { return mixer_register_gain(mixer_[kMixerVoice]); }
  std::uint8_t mixer_register(std::uint8_t index) const { return mixer_[index]; }

  bool speaker_on() const { return speaker_on_; }
  std::uint8_t time_constant() const { return time_constant_; }
  // Bytes of the running 0x14 transfer that the DSP has not yet taken from the DMA channel.
  int transfer_bytes_left() const { return transfer_bytes_left_; }

 private:
  // Samples taken by their moment and not yet given to the resampler: `count` of the same
  // value, a byte (one) or a stall (any number, each silence).
  struct Taken {
    float sample;
    bool byte;
    std::int64_t count;
  };

  void write_reset(std::uint8_t value);
  std::uint8_t read_data();
  void write_dsp(std::uint8_t value);
  void run_command();
  void start_transfer(int length_bytes);
  void stop_transfer();
  void write_mixer(std::uint8_t value);
  void reset_mixer();
  // Samples of the running transfer whose moment has passed by now_s_.
  std::int64_t samples_due() const;
  // The transfer's next sample from the channel: a byte, or nothing when it stalls.
  std::optional<float> take_sample();
  // Feeds the resampler: the DSP's next samples, those taken by their moment first, then
  // samples taken ahead; full scale -1..1.
  std::size_t pull_samples(const float** data, std::size_t requested);

  Dma8237& dma_;
  int dma_channel_;

  bool in_reset_ = false;
  bool answer_waiting_ = false;
  std::uint8_t answer_ = kSbDspResetAnswer;
  std::uint8_t command_ = 0;
  std::vector<std::uint8_t> command_data_;
  std::size_t command_data_needed_ = 0;
  bool speaker_on_ = false;
  std::uint8_t time_constant_ = 0;

  double now_s_ = 0.0;  // where the machine last moved the card to
  bool playing_ = false;
  int transfer_bytes_left_ = 0;
  double transfer_start_s_ = 0.0;
  double transfer_rate_hz_ = 0.0;
  std::int64_t samples_taken_ = 0;  // bytes and stalls
  double last_byte_end_s_ = 0.0;    // the moment the last byte given out has been played by
  std::deque<Taken> taken_;
  int taken_bytes_ = 0;  // bytes among taken_
  std::unique_ptr<Resampler> resampler_;
  std::vector<float> input_;
  std::vector<float> output_;

  std::uint8_t mixer_index_ = 0;
  std::array<std::uint8_t, 256> mixer_{};

  std::array<PortBus::Mapping, 6> ports_;
};

}  // namespace vemko::hw
