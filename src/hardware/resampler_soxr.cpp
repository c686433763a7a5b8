// The sound card's resampler over libsoxr's pull interface.

#include <soxr.h>

#include "hardware/audio_source.h"
#include "hardware/resampler.h"

namespace vemko::hw {

namespace {

class SoxrResampler final : public Resampler {
 public:
  SoxrResampler(soxr_t handle, Input input) : handle_(handle), input_(std::move(input)) {
    soxr_set_input_fn(handle_, &SoxrResampler::pull, this, kResamplerInputBlock);
  }
  ~SoxrResampler() override { soxr_delete(handle_); }
  SoxrResampler(const SoxrResampler&) = delete;
  SoxrResampler& operator=(const SoxrResampler&) = delete;

  std::size_t output(std::span<float> out) override {
    return soxr_output(handle_, out.data(), out.size());
  }

 private:
  static std::size_t pull(void* state, soxr_in_t* data, std::size_t requested) {
    const float* samples = nullptr;
    const std::size_t got = static_cast<SoxrResampler*>(state)->input_(&samples, requested);
    *data = samples;
    return got;
  }

  soxr_t handle_;
  Input input_;
};

}  // namespace

std::unique_ptr<Resampler> make_resampler(double input_rate_hz, Resampler::Input input) {
  soxr_error_t error = nullptr;
  // 16-bit precision is well beyond what 8-bit samples carry; the medium recipe keeps the band
  // up to 91% of the sample's Nyquist frequency and reads little ahead.
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_t handle = soxr_create(input_rate_hz, kAudioRate_hz, 1, &error, &io, &quality, &runtime);
  if (error != nullptr || handle == nullptr) {
    if (handle != nullptr) soxr_delete(handle);
    return nullptr;
  }
  return std::make_unique<SoxrResampler>(handle, std::move(input));
}

}  // namespace vemko::hw
