#include "hardware/sound_blaster.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

namespace vemko::hw {

namespace {
constexpr std::uint8_t kStatusBusyOrWaiting = 0x80;
constexpr std::uint8_t kStatusOtherBits = 0x7F;  // the bits the card leaves floating high
// The most input the resampler asks for at once: it reads that far ahead of what it gives out.
constexpr std::size_t kResamplerInputBlock = 256;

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
  const double attenuation_db = 2.0 * (15 - level);
  return static_cast<float>(std::pow(10.0, -attenuation_db / 20.0));
}

StereoGain mixer_register_gain(std::uint8_t value) {
  return {mixer_level_gain(value >> 4), mixer_level_gain(value & 0x0F)};
}

double dsp_rate_hz(std::uint8_t time_constant) { return 1000000.0 / (256 - time_constant); }

// The library resampler of one transfer, from the DSP's rate to the mixer's, pulling its input
// through the card.
struct SoundBlaster::Resampler {
  Resampler(SoundBlaster& card, double input_rate_hz) {
    soxr_error_t error = nullptr;
    // 16-bit precision is well beyond what 8-bit samples carry; the medium recipe keeps the
    // band up to 91% of the sample's Nyquist frequency and reads little ahead.
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    handle = soxr_create(input_rate_hz, kAudioRate_hz, 1, &error, &io, &quality, &runtime);
    if (error != nullptr) {
      handle = nullptr;
      return;
    }
    soxr_set_input_fn(handle, &Resampler::input, &card, kResamplerInputBlock);
  }
  ~Resampler() {
    if (handle != nullptr) soxr_delete(handle);
  }
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  static std::size_t input(void* state, soxr_in_t* data, std::size_t requested) {
    const float* samples = nullptr;
    const std::size_t got = static_cast<SoundBlaster*>(state)->pull_samples(&samples, requested);
    *data = samples;
    return got;
  }

  soxr_t handle = nullptr;
};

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
  resampler_ = std::make_unique<Resampler>(*this, dsp_rate_hz(time_constant_));
  if (resampler_->handle == nullptr) {
    stop_transfer();
    return;
  }
  transfer_bytes_left_ = length_bytes;
  playing_ = true;
}

void SoundBlaster::stop_transfer() {
  resampler_.reset();
  transfer_bytes_left_ = 0;
  playing_ = false;
}

std::size_t SoundBlaster::pull_samples(const float** data, std::size_t requested) {
  *data = input_.data();
  const std::size_t n = std::min(
      {requested, input_.size(), static_cast<std::size_t>(std::max(transfer_bytes_left_, 0))});
  for (std::size_t i = 0; i < n; ++i) {
    // A channel that has nothing to give stalls the DSP: it waits, and the speaker is quiet.
    const std::optional<std::uint8_t> byte = dma_.read_byte(dma_channel_);
    if (byte) {
      input_[i] = (static_cast<float>(*byte) - 128.0f) / 128.0f;
      --transfer_bytes_left_;
    } else {
      input_[i] = 0.0f;
    }
  }
  return n;  // 0 once the last byte is in: the resampler then gives out its tail
}

void SoundBlaster::render(std::span<float> stereo) {
  if (!playing_) return;
  const std::size_t frames = stereo.size() / kAudioChannels;
  output_.resize(frames);
  const std::size_t got = soxr_output(resampler_->handle, output_.data(), frames);
  if (got < frames) stop_transfer();  // the tail is out: the transfer is over
  if (!speaker_on_) return;
  const StereoGain voice = voice_gain();
  for (std::size_t i = 0; i < got; ++i) {
    stereo[2 * i] += output_[i] * voice.left;
    stereo[2 * i + 1] += output_[i] * voice.right;
  }
}

void SoundBlaster::write_mixer(std::uint8_t value) {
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
