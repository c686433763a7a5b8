#include "host/web/web_page.h"

#include <emscripten.h>

#include <vector>

#include "host/picture/window_layout.h"

// The page side of each call is window.vemkoPage's method of the same name (index.html).

EM_JS(int, vemko_page_canvas_width, (), { return window.vemkoPage.canvasWidth(); });
EM_JS(int, vemko_page_canvas_height, (), { return window.vemkoPage.canvasHeight(); });
EM_JS(void, vemko_page_draw,
      (const std::uint8_t* rgba, int width, int height, int factor, int x, int y, int w, int h), {
        window.vemkoPage.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                              factor, x, y, w, h);
      });
EM_JS(int, vemko_page_next_key, (char* key, int key_bytes, int* modifiers), {
  const event = window.vemkoPage.nextKey();
  if (!event) return 0;
  stringToUTF8(event.key, key, key_bytes);
  HEAP32[modifiers >> 2] = (event.alt ? 1 : 0) | (event.ctrl ? 2 : 0) | (event.meta ? 4 : 0);
  return 1;
});
EM_JS(int, vemko_page_take_repaint, (), { return window.vemkoPage.takeRepaint() ? 1 : 0; });
EM_ASYNC_JS(void, vemko_page_wait, (int timeout_ms),
            { await window.vemkoPage.waitForEvent(timeout_ms); });
EM_ASYNC_JS(void, vemko_page_yield, (), { await window.vemkoPage.yieldTurn(); });
EM_JS(double, vemko_page_now_ms, (), { return performance.now(); });
EM_JS(int, vemko_page_sound_rate, (), { return window.vemkoPage.soundRate(); });
EM_JS(double, vemko_page_sound_level, (), { return window.vemkoPage.soundLevel(); });
EM_JS(double, vemko_page_sound_mean_level, (), { return window.vemkoPage.soundMeanLevel(); });
EM_JS(int, vemko_page_sound_playing, (), { return window.vemkoPage.soundPlaying() ? 1 : 0; });
EM_JS(double, vemko_page_sound_burst, (), { return window.vemkoPage.soundBurst(); });
EM_JS(void, vemko_page_play, (const std::int16_t* samples, int frames, double target_frames), {
  window.vemkoPage.play(HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * frames), frames,
                        target_frames);
});
EM_JS(int, vemko_page_stream_resampler_create,
      (std::uint32_t in_units, std::uint32_t out_units, int in_rate_hz, int out_rate_hz,
       int quality),
      {
        return window.vemkoPage.resamplerCreate(in_units >>> 0, out_units >>> 0, in_rate_hz,
                                                out_rate_hz, quality, 2);
      });
EM_JS(void, vemko_page_stream_resampler_set_ratio,
      (int id, std::uint32_t in_units, std::uint32_t out_units, int in_rate_hz, int out_rate_hz), {
        window.vemkoPage.resamplerSetRatio(id, in_units >>> 0, out_units >>> 0, in_rate_hz,
                                           out_rate_hz);
      });
// Returns the frames written and puts the frames taken in *used.
EM_JS(int, vemko_page_stream_resampler_process,
      (int id, const std::int16_t* input, int in_frames, std::int16_t* output, int out_frames,
       int* used),
      {
        const result = window.vemkoPage.resamplerProcessStereo(
            id, HEAP16.subarray(input >> 1, (input >> 1) + 2 * in_frames), in_frames,
            HEAP16.subarray(output >> 1, (output >> 1) + 2 * out_frames));
        HEAP32[used >> 2] = result.used;
        return result.written;
      });
EM_JS(void, vemko_page_resampler_destroy, (int id), { window.vemkoPage.resamplerDestroy(id); });
EM_JS(void, vemko_page_keep_sound, (const std::int16_t* samples, int frames),
      { window.vemkoPage.keepSound(HEAP16.subarray(samples >> 1, (samples >> 1) + 2 * frames)); });
EM_JS(void, vemko_page_keep_shot,
      (const char* name, const std::uint8_t* rgba, int width, int height), {
        window.vemkoPage.keepShot(UTF8ToString(name),
                                  HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
      });
EM_JS(void, vemko_page_finished, (int status, const char* reason),
      { window.vemkoPage.finished(status, UTF8ToString(reason)); });
EM_JS(void, vemko_page_toggle_fullscreen, (), { window.vemkoPage.toggleFullscreen(); });
EM_JS(int, vemko_page_parameter_bytes, (const char* name), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  return value == null ? -1 : lengthBytesUTF8(value);
});
EM_JS(void, vemko_page_parameter, (const char* name, char* value, int value_bytes), {
  stringToUTF8(new URLSearchParams(location.search).get(UTF8ToString(name)) || "", value,
               value_bytes);
});
EM_JS(void, vemko_page_fetch_disc, (const char* names, int audio_files),
      { window.vemkoPage.fetchDiscFiles(UTF8ToString(names).split("\n"), Boolean(audio_files)); });
EM_ASYNC_JS(void, vemko_page_fetch_disc_and_wait, (), { await window.vemkoPage.fetchDiscNow(); });
EM_JS(int, vemko_page_disc_file_state, (const char* name),
      { return window.vemkoPage.discFileState(UTF8ToString(name)); });
EM_JS(double, vemko_page_disc_file_ready_sectors, (const char* name),
      { return window.vemkoPage.discFileReadySectors(UTF8ToString(name)); });
EM_JS(void, vemko_page_disc_file_awaited, (const char* name),
      { window.vemkoPage.discFileAwaited(UTF8ToString(name)); });
EM_JS(void, vemko_page_say, (const char* line), { window.vemkoPage.say(UTF8ToString(line)); });

namespace vemko::host::web {

namespace {

// The frame's pixels through its palette, four bytes a pixel as a canvas holds them.
std::vector<std::uint8_t> rgba_of(const IndexedFrame& frame) {
  std::vector<std::uint8_t> rgba(frame.pixels.size() * 4);
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    const auto& colour = frame.palette[frame.pixels[i]];
    rgba[4 * i] = colour[0];
    rgba[4 * i + 1] = colour[1];
    rgba[4 * i + 2] = colour[2];
    rgba[4 * i + 3] = 0xFF;
  }
  return rgba;
}

}  // namespace

void draw(const IndexedFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  const WindowRect rect = frame_rect(vemko_page_canvas_width(), vemko_page_canvas_height(),
                                     frame.width, frame.height, true);
  const int factor = whole_scale_factor(rect, frame.width, frame.height);
  const auto rgba = rgba_of(frame);
  vemko_page_draw(rgba.data(), frame.width, frame.height, factor, rect.x, rect.y, rect.width,
                  rect.height);
}

std::optional<PageKey> next_key() {
  char key[64] = {};
  int modifiers = 0;
  if (!vemko_page_next_key(key, sizeof key, &modifiers)) return std::nullopt;
  return PageKey{key, {(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0}};
}

bool take_repaint() { return vemko_page_take_repaint() != 0; }
void wait_for_event(int timeout_ms) { vemko_page_wait(timeout_ms); }
void yield_to_browser() { vemko_page_yield(); }
double now_ms() { return vemko_page_now_ms(); }

int sound_rate() { return vemko_page_sound_rate(); }
double sound_level() { return vemko_page_sound_level(); }
double sound_mean_level() { return vemko_page_sound_mean_level(); }
bool sound_playing() { return vemko_page_sound_playing() != 0; }
double sound_burst() { return vemko_page_sound_burst(); }

void play(std::span<const std::int16_t> stereo, double target_frames) {
  vemko_page_play(stereo.data(), static_cast<int>(stereo.size() / 2), target_frames);
}

int stream_resampler_create(StreamRatio ratio, int in_rate_hz, int out_rate_hz, int quality) {
  return vemko_page_stream_resampler_create(ratio.in_units, ratio.out_units, in_rate_hz,
                                            out_rate_hz, quality);
}

void stream_resampler_set_ratio(int id, StreamRatio ratio, int in_rate_hz, int out_rate_hz) {
  vemko_page_stream_resampler_set_ratio(id, ratio.in_units, ratio.out_units, in_rate_hz,
                                        out_rate_hz);
}

StreamResampled stream_resampler_process(int id, std::span<const std::int16_t> in,
                                         std::span<std::int16_t> out) {
  int used = 0;
  const int written =
      vemko_page_stream_resampler_process(id, in.data(), static_cast<int>(in.size() / 2),
                                          out.data(), static_cast<int>(out.size() / 2), &used);
  return {static_cast<std::size_t>(used), static_cast<std::size_t>(written)};
}

void stream_resampler_destroy(int id) { vemko_page_resampler_destroy(id); }

void keep_sound(std::span<const std::int16_t> stereo) {
  vemko_page_keep_sound(stereo.data(), static_cast<int>(stereo.size() / 2));
}

void keep_shot(std::string_view name, const IndexedFrame& frame) {
  const auto rgba = rgba_of(frame);
  vemko_page_keep_shot(std::string(name).c_str(), rgba.data(), frame.width, frame.height);
}

void finished(int status, std::string_view reason) {
  vemko_page_finished(status, std::string(reason).c_str());
}

void toggle_fullscreen() { vemko_page_toggle_fullscreen(); }

std::optional<std::string> address_parameter(std::string_view name) {
  const std::string key(name);
  const int bytes = vemko_page_parameter_bytes(key.c_str());
  if (bytes < 0) return std::nullopt;
  std::string value(static_cast<std::size_t>(bytes) + 1, '\0');
  vemko_page_parameter(key.c_str(), value.data(), bytes + 1);
  value.resize(static_cast<std::size_t>(bytes));
  return value;
}

void fetch_disc(const std::vector<std::string>& files, bool audio_files) {
  std::string names;
  for (const std::string& name : files) names += (names.empty() ? "" : "\n") + name;
  vemko_page_fetch_disc(names.c_str(), audio_files ? 1 : 0);
}

void fetch_disc_and_wait() { vemko_page_fetch_disc_and_wait(); }

DiscFileState disc_file_state(const std::string& name) {
  switch (vemko_page_disc_file_state(name.c_str())) {
    case 1:
      return DiscFileState::kArrived;
    case 2:
      return DiscFileState::kLost;
    case 3:
      return DiscFileState::kArriving;
    default:
      return DiscFileState::kComing;
  }
}

std::int64_t disc_file_ready_sectors(const std::string& name) {
  return static_cast<std::int64_t>(vemko_page_disc_file_ready_sectors(name.c_str()));
}

void disc_file_awaited(const std::string& name) { vemko_page_disc_file_awaited(name.c_str()); }

void say(std::string_view line) { vemko_page_say(std::string(line).c_str()); }

}  // namespace vemko::host::web
