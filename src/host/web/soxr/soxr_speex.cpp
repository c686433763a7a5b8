// libsoxr's pull interface over speexdsp's resampler, which lives in the page (index.html loads
// it as WebAssembly before the game starts; window.vemkoPage.resampler* drive it). The page's
// calls are synchronous: the game's thread resamples as the machine advances, as on the desktop.
//
// Where speexdsp and soxr differ, this side makes it soxr:
//   - speexdsp's output lags its input by half its filter; skip_zeros at the start drops that,
//     so the first output sample lies at the first input sample, as soxr's does;
//   - speexdsp has no end of input; once the input function has returned 0, half a filter of
//     silence pushes the tail out, and the output stops at the input's length at the output rate;
//   - speexdsp wants the ratio as two whole numbers; the DSP's rates are 1000000 / n Hz, so the
//     rates times a small whole number are whole.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "soxr.h"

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

namespace {

// speexdsp's quality for soxr's recipe: 5 ("desktop") for the medium recipe the card asks for.
int speex_quality(unsigned long recipe) {
  switch (recipe & 0xF) {
    case SOXR_QQ:
      return 0;
    case SOXR_LQ:
      return 3;
    case SOXR_MQ:
      return 5;
    case SOXR_HQ:
      return 8;
    default:
      return 10;
  }
}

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

}  // namespace

struct soxr {
  int id = 0;  // the page's resampler
  WholeRates rates;
  soxr_input_fn_t input_fn = nullptr;
  void* input_state = nullptr;
  size_t max_input = 256;
  std::vector<float> pending;  // input taken from the input function, not yet by the library
  size_t pending_at = 0;
  std::int64_t input_total = 0;
  std::int64_t produced = 0;
  bool input_ended = false;
  std::int64_t output_total = 0;  // once the input has ended
  std::int64_t silence_left = 0;  // samples of silence still to push the tail out

  ~soxr() {
    if (id != 0) vemko_resampler_destroy(id);
  }

  void pull() {
    soxr_in_t data = nullptr;
    const size_t got = input_fn ? input_fn(input_state, &data, max_input) : 0;
    if (got == 0 || data == nullptr) {
      input_ended = true;
      // The input's length at the output rate, rounded up.
      const auto in = static_cast<std::int64_t>(rates.in_units);
      const auto out = static_cast<std::int64_t>(rates.out_units);
      output_total = (input_total * out + in - 1) / in;
      silence_left = vemko_resampler_input_latency(id) + 1;
      return;
    }
    const auto* samples = static_cast<const float*>(data);
    pending.assign(samples, samples + got);
    pending_at = 0;
    input_total += static_cast<std::int64_t>(got);
  }
};

extern "C" {

soxr_io_spec_t soxr_io_spec(int itype, int otype) { return {itype, otype}; }
soxr_quality_spec_t soxr_quality_spec(unsigned long recipe, unsigned long flags) {
  return {recipe, flags};
}
soxr_runtime_spec_t soxr_runtime_spec(unsigned num_threads) { return {num_threads}; }

soxr_t soxr_create(double input_rate, double output_rate, unsigned num_channels,
                   soxr_error_t* error, const soxr_io_spec_t* io_spec,
                   const soxr_quality_spec_t* quality_spec, const soxr_runtime_spec_t*) {
  const auto refuse = [error](const char* why) -> soxr_t {
    if (error) *error = why;
    return nullptr;
  };
  if (num_channels != 1) return refuse("only one channel");
  if (!(input_rate > 0.0) || !(output_rate > 0.0)) return refuse("a rate must be positive");
  if (io_spec && (io_spec->itype != SOXR_FLOAT32_I || io_spec->otype != SOXR_FLOAT32_I))
    return refuse("only interleaved 32-bit float samples");
  const WholeRates rates = whole_rates(input_rate, output_rate);
  if (rates.in_units == 0) return refuse("no whole-number ratio for these rates");

  auto r = std::make_unique<soxr>();
  r->rates = rates;
  r->id = vemko_resampler_create(static_cast<std::uint32_t>(rates.in_units),
                                 static_cast<std::uint32_t>(rates.out_units),
                                 static_cast<std::uint32_t>(std::lround(input_rate)),
                                 static_cast<std::uint32_t>(std::lround(output_rate)),
                                 speex_quality(quality_spec ? quality_spec->recipe : SOXR_HQ));
  if (r->id == 0) return refuse("the page's resampler is not there");
  if (error) *error = nullptr;
  return r.release();
}

soxr_error_t soxr_set_input_fn(soxr_t r, soxr_input_fn_t input_fn, void* input_fn_state,
                               size_t max_input_len) {
  if (!r) return "no resampler";
  r->input_fn = input_fn;
  r->input_state = input_fn_state;
  r->max_input = max_input_len > 0 ? max_input_len : 256;
  return nullptr;
}

size_t soxr_output(soxr_t r, soxr_out_t data, size_t len) {
  if (!r) return 0;
  auto* out = static_cast<float*>(data);
  size_t done = 0;
  while (done < len) {
    if (r->pending_at == r->pending.size() && !r->input_ended) {
      r->pull();
      continue;
    }
    size_t room = len - done;
    if (r->input_ended) {
      const std::int64_t left = r->output_total - r->produced;
      if (left <= 0) break;
      room = std::min(room, static_cast<size_t>(left));
    }
    int used = 0;
    int written = 0;
    if (r->pending_at < r->pending.size()) {
      written = vemko_resampler_process(r->id, r->pending.data() + r->pending_at,
                                        static_cast<int>(r->pending.size() - r->pending_at),
                                        out + done, static_cast<int>(room), &used);
      r->pending_at += static_cast<size_t>(used);
    } else if (r->silence_left > 0) {
      written = vemko_resampler_process(r->id, nullptr, static_cast<int>(r->silence_left),
                                        out + done, static_cast<int>(room), &used);
      r->silence_left -= used;
    } else {
      break;  // the tail is out
    }
    if (written == 0 && used == 0) break;  // the library can take and give no more
    done += static_cast<size_t>(written);
    r->produced += written;
  }
  return done;
}

void soxr_delete(soxr_t r) { std::unique_ptr<soxr> owned(r); }

}  // extern "C"
