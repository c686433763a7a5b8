#include "host/sdl_audio.h"

#include <SDL2/SDL.h>
#ifdef VEMKO_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <string>

#include "hardware/audio_source.h"

namespace vemko::host {

namespace {
// A buffer below 1 ms or above half a second is no use to anyone.
constexpr int kMinBufferFrames = 64;
constexpr int kMaxBufferFrames = 22050;

#ifdef VEMKO_HAVE_ALSA
// ALSA's library, which SDL loads to find a sound device, prints every step of a failed search on
// standard error; the reason reaches the player in one line through SDL instead.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(int buffer_frames, std::string& error) {
#ifdef VEMKO_HAVE_ALSA
  snd_lib_error_set_handler(&QuietAlsaError);
#endif
  buffer_frames = std::clamp(buffer_frames, kMinBufferFrames, kMaxBufferFrames);
  auto audio = std::make_unique<SdlAudio>(Passkey{}, buffer_frames);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: cannot start SDL audio (") + SDL_GetError() + ")";
    return nullptr;
  }
  audio->subsystem_started_ = true;
  // The dummy driver opens without complaint and plays nothing: say so, as for no device at all.
  if (const char* driver = SDL_GetCurrentAudioDriver(); driver && std::string(driver) == "dummy") {
    error = "no sound: SDL's audio driver is \"dummy\", which plays nothing";
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = hw::kAudioRate_hz;
  want.format = AUDIO_S16SYS;
  want.channels = hw::kAudioChannels;
  want.samples = static_cast<Uint16>(buffer_frames);
  want.callback = &SdlAudio::fill;
  want.userdata = audio.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes.
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audio->device_ == 0) {
    error = std::string("no sound: cannot open the audio device (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_PauseAudioDevice(audio->device_, 0);
  return audio;
}

SdlAudio::SdlAudio(Passkey, int buffer_frames)
    : buffer_frames_(buffer_frames), ring_(2 * static_cast<std::size_t>(buffer_frames)) {}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double SdlAudio::render_period_s() const { return buffer_frames_ / 2.0 / hw::kAudioRate_hz; }

void SdlAudio::fill(void* self, std::uint8_t* stream, int length_bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  std::span<std::int16_t> samples(reinterpret_cast<std::int16_t*>(stream),
                                  static_cast<std::size_t>(length_bytes) / sizeof(std::int16_t));
  audio->ring_.pop(samples);
}

}  // namespace vemko::host
