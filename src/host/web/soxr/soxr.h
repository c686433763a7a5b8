#pragma once
// The browser build's libsoxr: libsoxr has no WebAssembly build here, so this is the part of its
// interface the sound card uses (a mono float stream at a fixed ratio, pulled through an input
// function) over speexdsp's resampler, which the page loads as WebAssembly beside the game
// (host/web/soxr/soxr_speex.cpp, index.html). Only the web build puts this folder on its include
// path; the desktop build uses the real library.

#include <cstddef>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct soxr* soxr_t;
typedef const char* soxr_error_t;
typedef const void* soxr_in_t;
typedef void* soxr_out_t;
typedef size_t (*soxr_input_fn_t)(void* input_fn_state, soxr_in_t* data, size_t requested_len);

enum { SOXR_FLOAT32_I = 0 };
enum { SOXR_QQ = 0, SOXR_LQ = 1, SOXR_MQ = 2, SOXR_HQ = 4, SOXR_VHQ = 6 };

typedef struct {
  int itype;
  int otype;
} soxr_io_spec_t;
typedef struct {
  unsigned long recipe;
  unsigned long flags;
} soxr_quality_spec_t;
typedef struct {
  unsigned num_threads;
} soxr_runtime_spec_t;

soxr_io_spec_t soxr_io_spec(int itype, int otype);
soxr_quality_spec_t soxr_quality_spec(unsigned long recipe, unsigned long flags);
soxr_runtime_spec_t soxr_runtime_spec(unsigned num_threads);

// One channel only; any other count, a rate of 0 or less, a sample type other than
// SOXR_FLOAT32_I, or a page whose resampler did not load sets *error and gives no resampler.
soxr_t soxr_create(double input_rate, double output_rate, unsigned num_channels,
                   soxr_error_t* error, const soxr_io_spec_t* io_spec,
                   const soxr_quality_spec_t* quality_spec,
                   const soxr_runtime_spec_t* runtime_spec);
soxr_error_t soxr_set_input_fn(soxr_t resampler, soxr_input_fn_t input_fn, void* input_fn_state,
                               size_t max_input_len);
// Up to len output samples; fewer only once the input function has returned 0 and the rest of
// the input (as long as its length at the output rate) is out.
size_t soxr_output(soxr_t resampler, soxr_out_t data, size_t len);
void soxr_delete(soxr_t resampler);

#ifdef __cplusplus
}
#endif
