#pragma once
// The sound card's resampler: one mono stream of float samples at the DSP's rate, converted to
// the audio mixer's 44100 Hz.
//
// 1. The resampler pulls its input as it needs it, through the function it is given, at most
//    kResamplerInputBlock samples at a time and as often as its filter wants: it reads ahead of
//    what it gives out.
// 2. The input function's answer of 0 samples ends the input for good. The output then goes on
//    to the input's length at 44100 Hz (the filter's tail), and stops there.
// 3. The first output sample lies at the first input sample: the filter's delay is taken off.
// The build chooses the implementation: libsoxr on the desktop (resampler_soxr.cpp), speexdsp's
// resampler in the browser (resampler_speex.cpp).

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

namespace vemko::hw {

inline constexpr std::size_t kResamplerInputBlock = 256;

class Resampler {
 public:
  // Gives up to `requested` next input samples (full scale -1..1) by pointing *data at them,
  // and their number; 0 once the input has ended.
  using Input = std::function<std::size_t(const float** data, std::size_t requested)>;

  virtual ~Resampler() = default;
  // Writes the next output samples into `out`: all of it, or fewer only once the input has ended
  // and the tail is out.
  virtual std::size_t output(std::span<float> out) = 0;
};

// A resampler from input_rate_hz to 44100 Hz over `input`; nothing when the library refuses
// the rate or is not there.
std::unique_ptr<Resampler> make_resampler(double input_rate_hz, Resampler::Input input);

}  // namespace vemko::hw
