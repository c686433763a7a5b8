#pragma once
// The page the browser build runs in, as the web host sees it: one function for each thing the
// page does for it (index.html holds the other side, window.vemkoPage). Only the browser build
// has these.
//
//   drawing   the frame into the page's canvas, enlarged as host/picture/window_layout.h says
//   keys      the keys pressed since the last look, in order, with their modifiers
//   waiting   sleeping in the browser's event loop until a key, a change of the page's size, or a
//             time; the game's stack is put away meanwhile (Asyncify), so the page stays live
//   sound     the audio mixer's blocks, resampled to the page's sound player (an audio worklet)
//             and played through Web Audio once the player has pressed a key or clicked
//             (browsers allow sound only then); the player's rate and level for the rule that
//             feeds it (host/web/page_sound.h)
//   shots     a key script's shots, kept by name for whoever drives the page
//   kept sound  a key script's sound in virtual time (sound=keep), kept for whoever drives it
//   the disc  the files that hold the disc's tracks, which the page fetches after the first
//             picture, one after the other, and puts in its file system as raw sectors as each
//             arrives (decoded by the browser, when they are audio files: a compressed track in
//             parts from its start, as they come)
//   options   the page address's parameters (keys=SCRIPT, args=GAME ARGUMENTS, clock=T,
//             sound=keep)

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/picture/frame_render.h"
#include "host/web/web_keymap.h"

namespace vemko::host::web {

// One key press on the page.
struct PageKey {
  std::string dom_key;  // KeyboardEvent.key
  DomModifiers modifiers;
};

// Draws the frame on the page's canvas: enlarged by the largest whole factor pixel for pixel,
// then to 4:3 with linear filtering, centred on black.
void draw(const IndexedFrame& frame);
// The next key pressed on the page that nobody has taken yet.
std::optional<PageKey> next_key();
// Whether the canvas changed size (or was cleared) since the last call: draw again.
bool take_repaint();
// Sleeps in the browser's event loop until a key, a repaint or timeout_ms (negative: none).
void wait_for_event(int timeout_ms);
// Lets the browser run its event loop once, for a run that does not wait on the player.
void yield_to_browser();
// Milliseconds since the page began to load.
double now_ms();
// The page's sound player's rate once it plays (after the player's first key or click), 0 before
// and when the page has no sound.
int sound_rate();
// The frames waiting in the player now (as of its last word, less what it has played since).
double sound_level();
// Their mean over the player's last few render quanta, which the feeding saws up and down.
double sound_mean_level();
// Whether the player is playing: not waiting for the target after running dry or at its start.
bool sound_playing();
// The most frames the player's thread has taken at once of late: render quanta the browser runs
// back to back.
double sound_burst();
// Interleaved stereo frames at the player's rate, after those before; it plays once it holds
// target_frames.
void play(std::span<const std::int16_t> stereo, double target_frames);

// The page's stereo resampler for the sound on its way to the player (speexdsp's), whose ratio of
// input to output units can change between calls.
struct StreamRatio {
  std::uint32_t in_units;
  std::uint32_t out_units;
};
struct StreamResampled {
  std::size_t used;     // input frames taken
  std::size_t written;  // output frames given
};
// A resampler's id, 0 when the page has none.
int stream_resampler_create(StreamRatio ratio, int in_rate_hz, int out_rate_hz, int quality);
void stream_resampler_set_ratio(int id, StreamRatio ratio, int in_rate_hz, int out_rate_hz);
// Interleaved stereo frames in and out; as many as the page's block takes at a time.
StreamResampled stream_resampler_process(int id, std::span<const std::int16_t> in,
                                         std::span<std::int16_t> out);
void stream_resampler_destroy(int id);
// Keeps the audio mixer's interleaved stereo 44100 Hz frames on the page, after those before.
void keep_sound(std::span<const std::int16_t> stereo);
// Keeps the frame as the shot NAME, read back from the canvas it was drawn on.
void keep_shot(std::string_view name, const IndexedFrame& frame);
// The run is over: status and reason go to the page.
void finished(int status, std::string_view reason);
// Full screen on and off.
void toggle_fullscreen();
// A parameter of the page address; nothing when it is not there.
std::optional<std::string> address_parameter(std::string_view name);
// The files of the disc's tracks, in the order they are wanted, for the page to fetch after the
// first picture: raw sectors (a form 1 disc table's BIN), or audio files that the browser's own
// decoder turns into sectors at 44100 Hz (audio_files). Each arrives as
// kArrivedDiscFolder/NAME, 2352-byte sectors of 16-bit little-endian stereo.
inline constexpr const char* kArrivedDiscFolder = "/disc/arrived";
void fetch_disc(const std::vector<std::string>& files, bool audio_files);
// Fetches the disc's files now and waits until each has arrived or failed to: a scripted run is
// the same whenever the network brings the music.
void fetch_disc_and_wait();
// What has become of one of the disc's files: kArriving while it comes in parts, the sectors
// from its start that came in disc_file_ready_sectors.
enum class DiscFileState { kComing, kArrived, kLost, kArriving };
DiscFileState disc_file_state(const std::string& name);
std::int64_t disc_file_ready_sectors(const std::string& name);
// The drive waits for the file's sectors: the page tells the player the music is on its way.
void disc_file_awaited(const std::string& name);
// One line for the page's message bar (and the console).
void say(std::string_view line);

}  // namespace vemko::host::web
