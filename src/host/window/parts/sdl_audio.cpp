#include "host/window/parts/sdl_audio.h"

#include <SDL2/SDL.h>
#include <sched.h>
#include <unistd.h>
#ifdef VEMKO_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "hardware/audio_source.h"
#include "host/sound/silence.h"
#include "host/text/numbers.h"
#include "host/window/parts/pulse_server.h"

namespace vemko::host {

namespace {
// A buffer below 1 ms or above half a second is no use to anyone.
constexpr int kMinBufferFrames = 64;
constexpr int kMaxBufferFrames = 22050;
// PipeWire's graph rate, as Debian and most desktops leave it.
constexpr int kPipeWireRate_hz = 48000;
// The least quantum SDL's pipewire driver holds with: 10.7 ms at the graph's rate (see
// device_buffer_for).
constexpr int kPipeWireLeastQuantum = 512;
// PipeWire's largest quantum (its clock.quantum-limit, as Debian leaves it).
constexpr int kPipeWireMostQuantum = 8192;
// How long quantum_beyond_buffer counts the pulls for, each time: at a quantum of 2048 frames
// (42.7 ms) a dozen cycles.
constexpr double kPullsSeen_s = 0.5;
// A sound server may start pulling a second or more after its device opened.
constexpr std::size_t kStartRingFrames = 2 * hw::kAudioRate_hz;

#ifdef VEMKO_HAVE_ALSA
// ALSA's library, which SDL loads to find a sound device, prints every step of a failed search on
// standard error; the reason reaches the player in one line through SDL instead.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// What a PulseAudio stream will hold, in seconds, from its client library's setting, which
// overrides the stream SDL asks for; nothing where it is not set (or is no whole number of ms).
std::optional<double> pulse_stream_s() {
  const char* setting = SDL_getenv("PULSE_LATENCY_MSEC");
  if (setting == nullptr) return std::nullopt;
  const auto ms = parse_whole_number(setting);
  if (!ms || *ms <= 0) return std::nullopt;
  return *ms / 1000.0;
}

// The quantum the player has set for PipeWire's graph, in frames of its rate ("N/RATE":
// PIPEWIRE_QUANTUM forces it; PIPEWIRE_LATENCY asks for it, and the graph takes the power of two
// at or below it); nothing where not.
std::optional<int> pipewire_player_quantum() {
  for (const char* name : {"PIPEWIRE_QUANTUM", "PIPEWIRE_LATENCY"}) {
    const char* setting = SDL_getenv(name);
    if (setting == nullptr) continue;
    const std::string_view text(setting);
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) continue;
    const auto frames = parse_whole_number(text.substr(0, slash));
    const auto rate = parse_whole_number(text.substr(slash + 1));
    if (!frames || !rate || *frames <= 0 || *rate <= 0) continue;
    const int at_graph_rate = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(*frames) * kPipeWireRate_hz / *rate)));
    if (std::string_view(name) == "PIPEWIRE_QUANTUM") return at_graph_rate;
    return static_cast<int>(std::bit_floor(static_cast<unsigned>(at_graph_rate)));
  }
  return std::nullopt;
}

// The sound server behind SDL's driver, by name (empty: a device of its own). Through the
// pulseaudio driver it is whatever answers PulseAudio's protocol, asked on a connection of its own
// (up to half a second), so only when it is to be said.
std::string server_behind(const std::string& driver) {
  if (driver == "pulseaudio") {
    const auto name = pulse_server_name(500);
    return name.empty() ? "PulseAudio" : name;
  }
  if (driver == "pipewire") return "PipeWire";
  return {};
}

// The rate to ask the device for. PipeWire's graph runs at 48000 Hz unless set otherwise: a stream
// at 44100 Hz is resampled to it in blocks that differ by a frame from cycle to cycle, which SDL's
// pipewire driver, handing over one block of its own size a cycle, does not follow (a dropout every
// second or so, dozens a minute on a busy machine). At the graph's rate the feed does the
// resampling, following the device's clock, as for any device.
int device_rate_for(const std::string& driver) {
  return driver == "pipewire" ? kPipeWireRate_hz : hw::kAudioRate_hz;
}

// The steady clock's time, which the machine's own clock runs by (hardware/clock.h): the feed's
// pulls, a render's lateness and how far the mixer is behind are all measured by it.
double steady_now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string format_name(std::uint16_t format) {
  std::string name = SDL_AUDIO_ISFLOAT(format)    ? "float"
                     : SDL_AUDIO_ISSIGNED(format) ? "signed"
                                                  : "unsigned";
  return name + " " + std::to_string(SDL_AUDIO_BITSIZE(format)) + "-bit";
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(int buffer_frames, std::string& error, double gain) {
#ifdef VEMKO_HAVE_ALSA
  snd_lib_error_set_handler(&QuietAlsaError);
#endif
  auto audio = std::make_unique<SdlAudio>(Passkey{});
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: cannot start SDL audio (") + SDL_GetError() + ")";
    return nullptr;
  }
  audio->subsystem_started_ = true;
  // The dummy driver opens without complaint and plays nothing: say so, as for no device at all.
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::string(driver) == "dummy") {
    error = "no sound: SDL's audio driver is \"dummy\", which plays nothing";
    return nullptr;
  }
  audio->driver_ = driver ? driver : "?";
  buffer_frames = device_buffer_for(audio->driver_, buffer_frames);
  const bool pulse = audio->driver_ == "pulseaudio";
  const double wanted_s = static_cast<double>(buffer_frames) / hw::kAudioRate_hz;
  if (pulse && wanted_s < kServerBuffer_s) {
    // Read by the client library as SDL connects the stream; a player's own setting stays.
    const auto ms = std::to_string(std::lround(1000 * kServerBuffer_s));
    SDL_setenv("PULSE_LATENCY_MSEC", ms.c_str(), 0);
  }
  SDL_AudioSpec want{};
  want.freq = device_rate_for(audio->driver_);
  want.format = AUDIO_S16SYS;
  want.channels = hw::kAudioChannels;
  want.samples = static_cast<Uint16>(buffer_frames);
  want.callback = &SdlAudio::fill;
  want.userdata = audio.get();
  SDL_AudioSpec have{};
  // The device's own rate and block, where it has others: the feed resamples to its rate anyway
  // (it follows the device's clock), and the budget is worked out from the block it really pulls.
  audio->device_ = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (audio->device_ == 0) {
    error = std::string("no sound: cannot open the audio device (") + SDL_GetError() + ")";
    return nullptr;
  }
  audio->buffer_frames_ = have.samples;
  audio->device_rate_hz_ = have.freq;
  audio->device_format_ = have.format;
  audio->device_s_ = audio->buffer_s();
  // Through SDL's pipewire driver the buffer is the graph's quantum, which holds the block one
  // cycle on its way to the sink.
  if (pulse) audio->device_s_ = pulse_stream_s().value_or(audio->device_s_);
  const Budget budget = audio->budget();
  audio->ring_ = std::make_unique<AudioRing>(kStartRingFrames);
  audio->feed_ = std::make_unique<DeviceFeed>(
      *audio->ring_, have.freq, FillTarget(budget.target_s, budget.most_late_s), budget.render_s);
  audio->gain_ = std::make_unique<GainRamp>(gain, have.freq);
  SDL_PauseAudioDevice(audio->device_, 0);
  return audio;
}

SdlAudio::SdlAudio(Passkey) {}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::push(std::span<const std::int16_t> stereo) {
  const bool silent = is_silent(stereo);
  // While something sounds the machine's side renders every render period: a block that comes
  // later than that after a sounding one was held up by as much.
  const double now_s = steady_now_s();
  // The mixer renders every frame of the machine's time, which is the system's: what it has
  // rendered since its first block, against the time since then, says how far behind it is (far,
  // after the process was stopped, until it has caught up).
  if (first_push_s_ < 0) {
    first_push_s_ = now_s;
  } else {
    frames_since_first_ += stereo.size() / 2;
  }
  const double behind_s =
      now_s - first_push_s_ - static_cast<double>(frames_since_first_) / hw::kAudioRate_hz;
  feed_->fed(!silent && last_push_sounded_ ? now_s - last_push_s_ - render_period_s() : 0,
             behind_s);
  last_push_s_ = now_s;
  last_push_sounded_ = !silent;
  if (silent) {
    ring_->top_up(stereo, static_cast<std::size_t>(feed_->target_frames()));
  } else {
    // Until the device first pulls, keep what the game started meanwhile (the logo's sound);
    // from then on no frame waits longer than the ring's bound.
    ring_->push(stereo, feed_->started() && !feed_->keeping_first_sound() ? ring_limit_frames()
                                                                          : kStartRingFrames);
  }
}

int SdlAudio::device_buffer_for(const std::string& driver, int asked_frames) {
  const int frames = std::clamp(asked_frames, kMinBufferFrames, kMaxBufferFrames);
  if (driver != "pipewire") return frames;
  // SDL's pipewire driver asks the graph for a quantum of its buffer and hands over one buffer a
  // cycle, filled on SDL's thread a cycle ahead. The graph makes the quantum a power of two (the
  // largest not above what is asked), so any other buffer leaves cycles short: 220 and 480 frames
  // dropped out dozens of times a minute on a busy machine. A quantum of 256 frames (5.3 ms) is
  // shorter than SDL's thread was seen late there, even at a real-time priority; 512 held.
  // A quantum the player has set is the one the graph runs, and the buffer follows it, unless a
  // larger buffer is asked for (a graph seen to run a larger quantum: quantum_beyond_buffer).
  if (const auto quantum = pipewire_player_quantum(); quantum && frames <= *quantum)
    return std::clamp(*quantum, kMinBufferFrames, kMaxBufferFrames);
  const unsigned quantum = std::min(std::bit_ceil(static_cast<unsigned>(frames)),
                                    std::bit_floor(static_cast<unsigned>(kMaxBufferFrames)));
  return std::max(kPipeWireLeastQuantum, static_cast<int>(quantum));
}

double SdlAudio::render_period_for(double buffer_s) {
  return std::min(buffer_s / 2, kMaxRenderPeriod_s);
}

double SdlAudio::fill_target_for(double buffer_s) {
  return std::round((buffer_s + render_period_for(buffer_s) + kSlack_s) * hw::kAudioRate_hz);
}

double SdlAudio::render_period_s() const { return render_period_for(buffer_s()); }

double SdlAudio::fill_target_frames() const { return fill_target_for(buffer_s()); }

std::size_t SdlAudio::ring_limit_frames() const {
  const double server_s = std::max(device_s_ - buffer_s(), 0.0);
  return static_cast<std::size_t>(
      std::lround(2 * feed_->target_frames() + server_s * hw::kAudioRate_hz));
}

SdlAudio::Budget SdlAudio::budget_for(double buffer_s, double device_s) {
  Budget budget{};
  budget.render_s = render_period_for(buffer_s);
  budget.target_s = fill_target_for(buffer_s) / hw::kAudioRate_hz;
  budget.device_s = device_s;
  budget.most_late_s = std::max(0.0, kMostDelay_s - budget.total_s());
  return budget;
}

double SdlAudio::latency_budget_s() const { return budget().total_s(); }

std::string SdlAudio::describe() const {
  // What the device holds after a pull: a sound server's stream, a PipeWire graph's quantum, or
  // the device's own buffer.
  const std::string server = server_behind(driver_);
  const std::string holder = server.empty()            ? "device"
                             : driver_ == "pulseaudio" ? "sound server " + server + ", stream"
                                                       : "sound server " + server + ", quantum";
  char line[320];
  const Budget b = budget();
  std::snprintf(line, sizeof line,
                "sound: %s, %d Hz, %s stereo, a buffer of %d frames (%.1f ms); latency budget "
                "%.0f ms (render %.1f + fill target %.1f + %s %.1f ms)",
                driver_.c_str(), device_rate_hz_, format_name(device_format_).c_str(),
                buffer_frames_, 1000 * buffer_s(), 1000 * b.total_s(), 1000 * b.render_s,
                1000 * b.target_s, holder.c_str(), 1000 * b.device_s);
  return line;
}

void SdlAudio::raise_device_thread() {
  const long thread = device_thread();
  if (device_thread_raised_ || thread == 0) return;
  device_thread_raised_ = true;
  if (sched_getscheduler(static_cast<pid_t>(thread)) != SCHED_OTHER) return;
  // What SDL asks for its audio thread; where the system refuses, it runs on as it is.
  SDL_LinuxSetThreadPriorityAndPolicy(thread, SDL_THREAD_PRIORITY_TIME_CRITICAL, SCHED_OTHER);
}

std::optional<int> SdlAudio::quantum_for_pulls(double frames_per_s, int buffer_frames,
                                               int rate_hz) {
  if (frames_per_s <= 0 || frames_per_s >= 0.75 * rate_hz) return std::nullopt;
  // A cycle moves buffer * rate / pulls a second frames, of which SDL filled one buffer; the
  // graph's quantum is that, to the power of two a little below it or above.
  // Beyond PipeWire's own limit for a quantum it is no quantum, but a device that hardly pulls.
  const double least_frames = 0.9 * buffer_frames * rate_hz / frames_per_s;
  if (least_frames > kPipeWireMostQuantum) return std::nullopt;
  return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::ceil(least_frames))));
}

std::optional<int> SdlAudio::quantum_beyond_buffer() {
  if (driver_ != "pipewire") return std::nullopt;
  const double now_s = steady_now_s();
  const std::uint64_t frames = frames_pulled_.load(std::memory_order_relaxed);
  if (frames == 0) return std::nullopt;
  if (pulls_seen_s_ < 0) {
    pulls_seen_s_ = now_s;
    frames_seen_ = frames;
    return std::nullopt;
  }
  if (now_s - pulls_seen_s_ < kPullsSeen_s) return std::nullopt;
  const auto quantum =
      quantum_for_pulls(static_cast<double>(frames - frames_seen_) / (now_s - pulls_seen_s_),
                        buffer_frames_, device_rate_hz_);
  const auto seen_before = quantum_seen_;
  pulls_seen_s_ = now_s;
  frames_seen_ = frames;
  quantum_seen_ = quantum;
  // A stall (a sound server still starting its stream) pulls at no steady rate; a larger quantum
  // shows the same one every time.
  if (!quantum || quantum != seen_before) return std::nullopt;
  return quantum;
}

void SdlAudio::fill(void* self, std::uint8_t* stream, int length_bytes) {
  // SDL's audio thread has asked for the highest priority itself; asking again here for a high
  // one would only lower it.
  auto* audio = static_cast<SdlAudio*>(self);
  if (audio->device_thread_.load(std::memory_order_relaxed) == 0)
    audio->device_thread_.store(static_cast<long>(::gettid()), std::memory_order_relaxed);
  std::span<std::int16_t> samples(reinterpret_cast<std::int16_t*>(stream),
                                  static_cast<std::size_t>(length_bytes) / sizeof(std::int16_t));
  audio->frames_pulled_.fetch_add(samples.size() / 2, std::memory_order_relaxed);
  audio->feed_->fill(samples, steady_now_s());
  audio->gain_->apply(samples);
}

}  // namespace vemko::host
