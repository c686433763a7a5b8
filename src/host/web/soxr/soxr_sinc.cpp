// A windowed-sinc resampler with libsoxr's pull interface, for the browser build (soxr.h says
// why). Output sample k lies at input position k * in / out; it is the sum of the input samples
// around that position, each weighted by a low-pass kernel looked up in a table of 512 phases a
// sample and interpolated between them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "soxr.h"

namespace {

constexpr int kHalfTaps = 16;        // input samples on each side, at the lower rate
constexpr int kPhases = 512;         // kernel table entries per sample
constexpr double kPassBand = 0.91;   // of the lower rate's Nyquist frequency
constexpr double kKaiserBeta = 8.0;  // about 80 dB of stop-band rejection

double bessel_i0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2.0 * k)) * (x / (2.0 * k));
    sum += term;
    if (term < 1e-12 * sum) break;
  }
  return sum;
}

}  // namespace

struct soxr {
  double step;                // input samples per output sample
  double cutoff;              // of the input's Nyquist frequency, at most the pass band
  int half_width;             // input samples on each side of the position
  std::vector<float> kernel;  // half_width * kPhases + 1 entries over distance 0..half_width
  soxr_input_fn_t input_fn = nullptr;
  void* input_state = nullptr;
  size_t max_input = 256;
  std::vector<float> input;  // input samples from input_first on
  std::int64_t input_first = 0;
  std::int64_t input_total = 0;  // samples the input function has given
  bool input_ended = false;
  std::int64_t produced = 0;

  float weight(double distance) const {
    const double scaled = std::abs(distance) * kPhases;
    const auto index = static_cast<std::size_t>(scaled);
    if (index + 1 >= kernel.size()) return 0.0f;
    const auto fraction = static_cast<float>(scaled - static_cast<double>(index));
    return kernel[index] + (kernel[index + 1] - kernel[index]) * fraction;
  }

  float sample(std::int64_t n) const {
    if (n < input_first) return 0.0f;
    const auto at = static_cast<std::size_t>(n - input_first);
    return at < input.size() ? input[at] : 0.0f;
  }

  // Pulls input until sample `last` is there or the input has ended.
  void fill_to(std::int64_t last) {
    while (!input_ended && input_first + static_cast<std::int64_t>(input.size()) <= last) {
      soxr_in_t data = nullptr;
      const size_t got = input_fn ? input_fn(input_state, &data, max_input) : 0;
      if (got == 0 || data == nullptr) {
        input_ended = true;
        break;
      }
      const auto* samples = static_cast<const float*>(data);
      input.insert(input.end(), samples, samples + got);
      input_total += static_cast<std::int64_t>(got);
    }
  }
};

extern "C" {

soxr_io_spec_t soxr_io_spec(int itype, int otype) { return {itype, otype}; }
soxr_quality_spec_t soxr_quality_spec(unsigned long recipe, unsigned long flags) {
  return {recipe, flags};
}
soxr_runtime_spec_t soxr_runtime_spec(unsigned num_threads) { return {num_threads}; }

soxr_t soxr_create(double input_rate, double output_rate, unsigned num_channels,
                   soxr_error_t* error, const soxr_io_spec_t* io_spec, const soxr_quality_spec_t*,
                   const soxr_runtime_spec_t*) {
  const auto refuse = [error](const char* why) -> soxr_t {
    if (error) *error = why;
    return nullptr;
  };
  if (num_channels != 1) return refuse("only one channel");
  if (!(input_rate > 0.0) || !(output_rate > 0.0)) return refuse("a rate must be positive");
  if (io_spec && (io_spec->itype != SOXR_FLOAT32_I || io_spec->otype != SOXR_FLOAT32_I))
    return refuse("only interleaved 32-bit float samples");
  if (error) *error = nullptr;

  auto r = std::make_unique<soxr>();
  r->step = input_rate / output_rate;
  // Going down, the band must end below the output's Nyquist frequency: the kernel widens.
  r->cutoff = kPassBand * std::min(1.0, output_rate / input_rate);
  r->half_width = static_cast<int>(std::ceil(kHalfTaps / std::min(1.0, output_rate / input_rate)));
  const int entries = r->half_width * kPhases + 1;
  r->kernel.resize(static_cast<std::size_t>(entries));
  const double i0_beta = bessel_i0(kKaiserBeta);
  for (int i = 0; i < entries; ++i) {
    const double d = static_cast<double>(i) / kPhases;  // distance in input samples
    const double x = std::numbers::pi * r->cutoff * d;
    const double sinc = d == 0.0 ? 1.0 : std::sin(x) / x;
    const double t = d / r->half_width;
    const double window = bessel_i0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - t * t))) / i0_beta;
    r->kernel[static_cast<std::size_t>(i)] = static_cast<float>(r->cutoff * sinc * window);
  }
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
  for (; done < len; ++done) {
    const double position = static_cast<double>(r->produced) * r->step;
    const auto centre = static_cast<std::int64_t>(std::floor(position));
    r->fill_to(centre + r->half_width);
    if (r->input_ended && r->produced >= static_cast<std::int64_t>(std::ceil(
                                             static_cast<double>(r->input_total) / r->step)))
      break;
    double sum = 0.0;
    for (std::int64_t n = centre - r->half_width + 1; n <= centre + r->half_width; ++n) {
      sum += r->sample(n) * r->weight(position - static_cast<double>(n));
    }
    out[done] = static_cast<float>(sum);
    ++r->produced;
    // Samples no later output can reach are dropped, a block at a time.
    const std::int64_t keep_from = centre - r->half_width;
    if (keep_from - r->input_first > 4096) {
      r->input.erase(r->input.begin(),
                     r->input.begin() + static_cast<std::ptrdiff_t>(keep_from - r->input_first));
      r->input_first = keep_from;
    }
  }
  return done;
}

void soxr_delete(soxr_t r) { std::unique_ptr<soxr> owned(r); }

}  // extern "C"
