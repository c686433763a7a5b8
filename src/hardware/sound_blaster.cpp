/*
 * Emulates a DSP and a mixer behind six ports: a DSP command starts a DMA transfer, whose bytes
 * become float samples for the resampler. Two paths take bytes from the channel. advance_to takes
 * those that are due by the clock and queues them in taken_; render runs the resampler, which
 * calls pull_samples, and that empties the queue before reading the channel ahead of time. Both
 * count in samples_taken_, so time passing does not fetch again what the resampler has already
 * read.
 */
#include "hardware/sound_blaster.h"

#include <algorithm>
#include <cmath>

namespace vemko::hw {

namespace {
constexpr std::uint8_t kStatusBusyOrWaiting = 0x80;
constexpr std::uint8_t kStatusOtherBits = 0x7F;  // the bits the card leaves floating high
// After the last byte's moment, the resampler's filter still rings out this long.
constexpr double kWaitTail_s = 0.01;

// The number of data bytes that follow each command the DSP knows.
std::size_t command_data_bytes(std::uint8_t command) {
  switch (command) {
    case kDspSetTimeConstant:
      return 1;
    case kDspDmaOutput8:
      return 2;
    default:
      return 0;
  }
}
}  // namespace

float mixer_level_gain(int level) {
  level &= 0x0F;
  if (level == 0) return 0.0f;
  // Each step below 15 takes off 2 dB, so level 11 is 8 dB down, a gain of about 0.4. Level 0 is
  // silence, not 30 dB down.
  const double attenuation_db = 2.0 * (15 - level);
  return static_cast<float>(std::pow(10.0, -attenuation_db / 20.0));
}

StereoGain mixer_register_gain(std::uint8_t value) {
  return {mixer_level_gain(value >> 4), mixer_level_gain(value & 0x0F)};
}

// The divisor runs from 256 down to 1, never 0: a time constant of 156 gives 1000000 / 100 = 10000
// Hz.
double dsp_rate_hz(std::uint8_t time_constant) { return 1000000.0 / (256 - time_constant); }

// The handlers capture this, so the card must stay at one address while its ports are mapped.
SoundBlaster::SoundBlaster(PortBus& bus, Dma8237& dma, std::uint16_t base_port, int dma_channel)
    : dma_(dma), dma_channel_(dma_channel & 3), input_(kResamplerInputBlock) {
  const auto port = [base_port](std::uint16_t offset) {
    return static_cast<std::uint16_t>(base_port + offset);
  };
  ports_[0] = bus.map(
      port(kSbMixerIndexPort), [this] { return mixer_index_; },
      [this](std::uint8_t v) { mixer_index_ = v; });
  ports_[1] = bus.map(
      port(kSbMixerDataPort), [this] { return mixer_[mixer_index_]; },
      [this](std::uint8_t v) { write_mixer(v); });
  ports_[2] = bus.map(port(kSbDspResetPort), nullptr, [this](std::uint8_t v) { write_reset(v); });
  ports_[3] = bus.map(
      port(kSbDspReadDataPort), [this] { return read_data(); }, nullptr);
  // Bit 7 reads clear here at any time, so a program polling for a free DSP goes straight on.
  ports_[4] = bus.map(
      port(kSbDspWritePort), [] { return kStatusOtherBits; },
      [this](std::uint8_t v) { write_dsp(v); });
  ports_[5] = bus.map(
      port(kSbDspReadStatusPort),
      [this] {
        return static_cast<std::uint8_t>(kStatusOtherBits |
                                         (answer_waiting_ ? kStatusBusyOrWaiting : 0));
      },
      nullptr);
  reset_mixer();
}

SoundBlaster::~SoundBlaster() = default;

// A reset takes two writes: bit 0 set stops everything and holds the DSP, then bit 0 clear
// releases it and makes the answer ready. A clear without a set before it does nothing. The time
// constant and the mixer registers are kept.
void SoundBlaster::write_reset(std::uint8_t value) {
  if (value & 1) {
    in_reset_ = true;
    stop_transfer();
    speaker_on_ = false;
    command_data_.clear();
    command_data_needed_ = 0;
    answer_waiting_ = false;
  } else if (in_reset_) {
    in_reset_ = false;
    answer_ = kSbDspResetAnswer;
    answer_waiting_ = true;
  }
}

std::uint8_t SoundBlaster::read_data() {
  answer_waiting_ = false;
  return answer_;
}

// A byte is a command unless an earlier command still waits for data. A command runs once its last
// data byte is in, or at once if it takes none.
void SoundBlaster::write_dsp(std::uint8_t value) {
  if (in_reset_) return;
  if (command_data_needed_ > 0) {
    command_data_.push_back(value);
    if (--command_data_needed_ == 0) run_command();
    return;
  }
  command_ = value;
  command_data_.clear();
  command_data_needed_ = command_data_bytes(value);
  if (command_data_needed_ == 0) run_command();
}

void SoundBlaster::run_command() {
  switch (command_) {
    case kDspSetTimeConstant:
      time_constant_ = command_data_[0];
      break;
    case kDspDmaOutput8:
      // The length comes low byte first and is one less than the count: 0xFF then 0x07 gives 7 *
      // 256 + 255 + 1 = 2048 bytes.
      start_transfer(command_data_[1] * 256 + command_data_[0] + 1);
      break;
    case kDspSpeakerOn:
      speaker_on_ = true;
      break;
    case kDspSpeakerOff:
      speaker_on_ = false;
      break;
    default:
      break;  // commands this DSP does not know
  }
}

void SoundBlaster::start_transfer(int length_bytes) {
  // A new transfer replaces one still running, tail and all.
  stop_transfer();
  // The rate is fixed here for the whole transfer; a time constant set later counts from the next
  // one.
  const double rate_hz = dsp_rate_hz(time_constant_);
  resampler_ = make_resampler(
      rate_hz, [this](const float** data, std::size_t n) { return pull_samples(data, n); });
  if (!resampler_) return;
  transfer_bytes_left_ = length_bytes;
  transfer_start_s_ = now_s_;
  transfer_rate_hz_ = rate_hz;
  last_byte_end_s_ = now_s_;
  playing_ = true;
}

void SoundBlaster::stop_transfer() {
  resampler_.reset();
  transfer_bytes_left_ = 0;
  samples_taken_ = 0;
  taken_.clear();
  taken_bytes_ = 0;
  playing_ = false;
}

std::int64_t SoundBlaster::samples_due() const {
  if (!playing_) return 0;
  // Sample k falls due k / rate after the start, and rounding up counts the one whose moment has
  // just passed: 0.25 ms at 10000 Hz gives 2.5, so 3 samples are due.
  return static_cast<std::int64_t>(std::ceil((now_s_ - transfer_start_s_) * transfer_rate_hz_));
}

void SoundBlaster::advance_to(double t_s) {
  if (t_s <= now_s_) return;
  now_s_ = t_s;
  const std::int64_t due = samples_due();
  // If the resampler has read ahead, samples_taken_ is already past due and nothing is taken until
  // the clock catches up.
  while (samples_taken_ < due && transfer_bytes_left_ > 0) {
    const std::optional<float> sample = take_sample();
    if (sample) {
      taken_.push_back({*sample, true, 1});
      ++taken_bytes_;
    } else if (!taken_.empty() && !taken_.back().byte) {
      // A stall is kept as one run with a count, so a long wait does not grow the queue.
      ++taken_.back().count;
    } else {
      taken_.push_back({0.0f, false, 1});
    }
  }
}

std::optional<float> SoundBlaster::take_sample() {
  // Counted even when the channel gives nothing, to keep samples in step with time. Only a real
  // byte lowers transfer_bytes_left_, so a stall lengthens the transfer and loses no data.
  ++samples_taken_;
  // A channel that has nothing to give stalls the DSP: it waits, and the speaker is quiet.
  const std::optional<std::uint8_t> byte = dma_.read_byte(dma_channel_);
  if (!byte) return std::nullopt;
  --transfer_bytes_left_;
  last_byte_end_s_ = transfer_start_s_ + static_cast<double>(samples_taken_) / transfer_rate_hz_;
  // Unsigned bytes are centred on 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
  return (static_cast<float>(*byte) - 128.0f) / 128.0f;
}

bool SoundBlaster::sounding() const {
  if (!playing_) return false;
  const bool waiting = transfer_bytes_left_ > 0 && !dma_.ready(dma_channel_);
  // The resampler may have taken bytes ahead of their moment: they are still to be heard.
  return !waiting || now_s_ < last_byte_end_s_ + kWaitTail_s;
}

std::size_t SoundBlaster::pull_samples(const float** data, std::size_t requested) {
  *data = input_.data();
  // The bytes the resampler has not been given: those still in the channel and those taken.
  const auto bytes_to_give =
      static_cast<std::size_t>(std::max(transfer_bytes_left_, 0) + taken_bytes_);
  // Queued silence is not in this limit, so a block with silence in it may leave bytes for the
  // next call. The answer is 0 only when no byte is left, since 0 ends the resampler's input for
  // good.
  const std::size_t n = std::min({requested, input_.size(), bytes_to_give});
  for (std::size_t i = 0; i < n; ++i) {
    if (!taken_.empty()) {
      Taken& front = taken_.front();
      input_[i] = front.sample;
      if (front.byte) --taken_bytes_;
      if (--front.count == 0) taken_.pop_front();
    } else {
      input_[i] = take_sample().value_or(0.0f);
    }
  }
  return n;  // 0 once the last byte is in: the resampler then gives out its tail
}

void SoundBlaster::render(std::span<float> stereo) {
  if (!playing_) return;
  const std::size_t frames = stereo.size() / kAudioChannels;
  output_.resize(frames);
  const std::size_t got = resampler_->output(output_);
  if (got < frames) stop_transfer();  // the tail is out: the transfer is over
  // Tested after the resampler has run, so a transfer goes on and ends on time with the speaker
  // off.
  if (!speaker_on_) return;
  const StereoGain voice = voice_gain();
  for (std::size_t i = 0; i < got; ++i) {
    // Added to what the buffer already holds, not written over it.
    stereo[2 * i] += output_[i] * voice.left;
    stereo[2 * i + 1] += output_[i] * voice.right;
  }
}

void SoundBlaster::write_mixer(std::uint8_t value) {
  // Any value written to this register resets the mixer; the value itself is not stored.
  if (mixer_index_ == kMixerReset) {
    reset_mixer();
    return;
  }
  mixer_[mixer_index_] = value;
}

void SoundBlaster::reset_mixer() {
  mixer_.fill(0);
  mixer_[kMixerVoice] = kMixerSwitchOnLevels;
  mixer_[kMixerMaster] = kMixerSwitchOnLevels;
  mixer_[kMixerCd] = kMixerSwitchOnLevels;
}

}  // namespace vemko::hw
