// The sound card's resampler in the browser: speexdsp's, which lives in the page (index.html
// loads it as WebAssembly before the game starts; window.vemkoPage.resampler* drive it). The
// page's calls are synchronous: the game's thread resamples as the machine advances, as on the
// desktop.
//
// Where speexdsp's resampler does not by itself do what resampler.h promises, this side does:
//   - its output lags its input by half its filter; skip_zeros at the start drops that, so the
//     first output sample lies at the first input sample;
//   - it has no end of input; once the input has ended, half a filter of silence pushes the tail
//     out, and the output stops at the input's length at the output rate;
//   - it wants the ratio as two whole numbers; the DSP's rates are 1000000 / n Hz, so the rates
//     times a small whole number are whole.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "hardware/audio_source.h"
#include "hardware/resampler.h"

EM_JS(int, vemko_resampler_create,
      (std::uint32_t ratio_num, std::uint32_t ratio_den, std::uint32_t in_rate_hz,
       std::uint32_t out_rate_hz, int quality),
      {
        return window.vemkoPage.resamplerCreate(ratio_num >>> 0, ratio_den >>> 0, in_rate_hz >>> 0,
                                                out_rate_hz >>> 0, quality);
      });
EM_JS(int, vemko_resampler_input_latency, (int id),
      { return window.vemkoPage.resamplerInputLatency(id); });
// Writes up to output_len samples to output, taking up to input_len from input (none: silence);
// returns the samples written and puts the samples taken in *used.
EM_JS(int, vemko_resampler_process,
      (int id, const float* input, int input_len, float* output, int output_len, int* used), {
        const result = window.vemkoPage.resamplerProcess(
            id, input ? HEAPF32.subarray(input >> 2, (input >> 2) + input_len) : null, input_len,
            HEAPF32.subarray(output >> 2, (output >> 2) + output_len));
        HEAP32[used >> 2] = result.used;
        return result.written;
      });
EM_JS(void, vemko_resampler_destroy, (int id), { window.vemkoPage.resamplerDestroy(id); });

namespace vemko::hw {

namespace {

// speexdsp's quality 5 ("desktop"): a medium filter, well beyond what 8-bit samples carry.
constexpr int kSpeexQuality = 5;

// Both rates times the smallest whole number that makes them whole (to a millionth), so that
// in_units / out_units is the ratio exactly; 0 when there is none small enough.
struct WholeRates {
  std::uint64_t in_units = 0;
  std::uint64_t out_units = 0;
};
WholeRates whole_rates(double input_rate, double output_rate) {
  constexpr std::uint64_t kMaxUnits = 0xFFFFFFFFu;
  for (std::uint64_t times = 1; times <= 65536; ++times) {
    const double in = input_rate * static_cast<double>(times);
    const double out = output_rate * static_cast<double>(times);
    if (in > kMaxUnits || out > kMaxUnits) break;
    if (std::abs(in - std::round(in)) < 1e-6 && std::abs(out - std::round(out)) < 1e-6) {
      return {static_cast<std::uint64_t>(std::llround(in)),
              static_cast<std::uint64_t>(std::llround(out))};
    }
  }
  return {};
}

class SpeexResampler final : public Resampler {
 public:
  SpeexResampler(int id, WholeRates rates, Input input)
      : id_(id), rates_(rates), input_(std::move(input)) {}
  ~SpeexResampler() override { vemko_resampler_destroy(id_); }
  SpeexResampler(const SpeexResampler&) = delete;
  SpeexResampler& operator=(const SpeexResampler&) = delete;

  std::size_t output(std::span<float> out) override {
    const std::size_t len = out.size();
    std::size_t done = 0;
    while (done < len) {
      if (pending_at_ == pending_.size() && !input_ended_) {
        pull();
        continue;
      }
      std::size_t room = len - done;
      if (input_ended_) {
        const std::int64_t left = output_total_ - produced_;
        if (left <= 0) break;
        room = std::min(room, static_cast<std::size_t>(left));
      }
      int used = 0;
      int written = 0;
      if (pending_at_ < pending_.size()) {
        written = vemko_resampler_process(id_, pending_.data() + pending_at_,
                                          static_cast<int>(pending_.size() - pending_at_),
                                          out.data() + done, static_cast<int>(room), &used);
        pending_at_ += static_cast<std::size_t>(used);
      } else if (silence_left_ > 0) {
        written = vemko_resampler_process(id_, nullptr, static_cast<int>(silence_left_),
                                          out.data() + done, static_cast<int>(room), &used);
        silence_left_ -= used;
      } else {
        break;  // the tail is out
      }
      if (written == 0 && used == 0) break;  // the library can take and give no more
      done += static_cast<std::size_t>(written);
      produced_ += written;
    }
    return done;
  }

 private:
  void pull() {
    const float* data = nullptr;
    const std::size_t got = input_ ? input_(&data, kResamplerInputBlock) : 0;
    if (got == 0 || data == nullptr) {
      input_ended_ = true;
      // The input's length at the output rate, rounded up.
      const auto in = static_cast<std::int64_t>(rates_.in_units);
      const auto out = static_cast<std::int64_t>(rates_.out_units);
      output_total_ = (input_total_ * out + in - 1) / in;
      silence_left_ = vemko_resampler_input_latency(id_) + 1;
      return;
    }
    pending_.assign(data, data + got);
    pending_at_ = 0;
    input_total_ += static_cast<std::int64_t>(got);
  }

  int id_;  // the page's resampler
  WholeRates rates_;
  Input input_;
  std::vector<float> pending_;  // input taken from the input function, not yet by the library
  std::size_t pending_at_ = 0;
  std::int64_t input_total_ = 0;
  std::int64_t produced_ = 0;
  bool input_ended_ = false;
  std::int64_t output_total_ = 0;  // once the input has ended
  std::int64_t silence_left_ = 0;  // samples of silence still to push the tail out
};

}  // namespace

std::unique_ptr<Resampler> make_resampler(double input_rate_hz, Resampler::Input input) {
  if (!(input_rate_hz > 0.0)) return nullptr;
  const WholeRates rates = whole_rates(input_rate_hz, kAudioRate_hz);
  if (rates.in_units == 0) return nullptr;
  const int id = vemko_resampler_create(static_cast<std::uint32_t>(rates.in_units),
                                        static_cast<std::uint32_t>(rates.out_units),
                                        static_cast<std::uint32_t>(std::lround(input_rate_hz)),
                                        static_cast<std::uint32_t>(kAudioRate_hz), kSpeexQuality);
  if (id == 0) return nullptr;  // the page's resampler did not load
  return std::make_unique<SpeexResampler>(id, rates, std::move(input));
}

}  // namespace vemko::hw
