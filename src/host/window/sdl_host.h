#pragma once
// The window host: the machine on a real display, time of day from the system clock. It owns its
// parts and hands each the events that are its own:
//   video  host/window/parts/sdl_video.h   the window and the picture the VGA puts out
//   input  host/window/parts/sdl_input.h   the player's keys and gamepads into the BIOS keyboard
//   buffer audio  host/window/parts/sdl_audio.h   the sound device, fed by the machine's audio
//   mixer
//
// A check point presents the picture if it changed, then sleeps in SDL's event wait until an
// event, the timer's deadline, a timed device of the machine, the input part (a gamepad's
// repeat, a look for a pad plugged in) or, for an animation, the next display frame
// (host/wake_rule.h): a game waiting for a key costs no CPU. The gamepads are looked for after
// the first picture, and the sound device is opened then too: start-up does not wait for either.
// A sound device that goes away during the run (a sound server that ended, a headset unplugged)
// is said in one line and let go of, and the game goes on silent for the rest of the run, as it
// does when there is none from the start: no device is looked for again.
//
// Window keys: Alt+Enter toggles full screen, F12 saves vemko-NNN.png in the captures folder
// (host/options/captures_folder.h; the first free number), F11 starts and stops vemko-NNN.mp4
// beside them (host/window/parts/video_window.h); the volume keys lower, raise and mute the
// device's sound (host/sound/listening_volume.h); none reaches the game. What the player should see
// happen (a screenshot or video saved, the sound device missing or gone, the volume) is shown over
// the picture for a moment (host/messages/on_screen_message.h) as well as said on standard error.
// Closing the window ends the run (Stop 0) at the next check point, and so do SIGINT, SIGTERM and
// SIGHUP (host/run_stop.h).
//
// With VEMKO_REPORT_FIRST_FRAME set in the environment, the host writes "first frame after N ms"
// to standard error once the first picture is presented, N counted from the process's start
// (host/window/parts/process_start.h), and ends the run: a start-up benchmark.
//
// The game thread holds the machine only while the machine runs
// (host/window/parts/sound_render_thread.h): the window's work (presenting, full screen,
// screenshots, starting and stopping a video) runs from a copy of the display taken under the hold,
// after letting go of it; the window's keys are noted while the events are handled and done then.
// With VEMKO_REPORT_LOCK_HOLDS set, the host times every hold and writes their number, the longest
// and the 99th percentile to standard error when the sound device goes: a benchmark's instrument.
// When the variable names a file, each hold goes into it too, a line "START_S LENGTH_MS", START_S
// on the steady clock (CLOCK_MONOTONIC), so that a benchmark can pick the holds of its own moments.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hardware/machine.h"
#include "host/host.h"
#include "host/messages/on_screen_message.h"
#include "host/picture/frame_render.h"
#include "host/sound/listening_volume.h"
#include "host/window/parts/sdl_audio.h"
#include "host/window/parts/sdl_input.h"
#include "host/window/parts/sdl_signal_wake.h"
#include "host/window/parts/sdl_video.h"
#include "host/window/parts/sound_render_thread.h"
#include "host/window/parts/video_window.h"

union SDL_Event;

namespace vemko::host {

// The window's options and the sound device's.
struct SdlHostOptions : SdlVideoOptions {
  int audio_buffer_frames = SdlAudio::kDefaultBufferFrames;
  std::optional<std::filesystem::path> captures;  // the captures setting; none: the desktop's
  bool verbose = false;                           // one line on the sound device as opened
  int video_fps = 0;  // F11's videos and --video-out: frames a second, 0 the display's own
  int volume_percent = ListeningVolume::kDefaultPercent;  // the listening volume, 0 to 100
  bool muted = false;
  WindowKeys window_keys = default_window_keys();  // the window's own keys
};

class SdlHost : public Host {
 public:
  // Opens the window; nothing, with the reason in `error` (one line, e.g. "cannot open a window
  // (...); try --headless"), when there is no display.
  static std::unique_ptr<SdlHost> create(hw::Machine& machine, const SdlHostOptions& options,
                                         std::string& error);
  // Only create() makes one: the key is private.
  struct Passkey {
   private:
    friend class SdlHost;
    Passkey() = default;
  };
  SdlHost(Passkey, hw::Machine& machine, std::unique_ptr<SdlVideo> video,
          const SdlHostOptions& options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Handles the window's pending events: typed keys go into the BIOS buffer.
  void service_input() override;
  // Handles events, presents the display if it changed, then sleeps until an event, the deadline
  // or (frame_paced) the next display frame; returns at once when a key is in the BIOS buffer.
  std::optional<Stop> wait(const WaitRequest& request) override;

  // The sound device, once the first picture is up and if one could be opened.
  SdlAudio* audio() { return audio_.get(); }
  // The thread that renders the sound while the game thread lets go of the machine; there is one
  // while there is a sound device.
  const SoundRenderThread* render_thread() const { return render_thread_.get(); }
  // The recordings (--video-out, F11), to be handed the mixer's output; finish() ends the one
  // under way.
  VideoWindow& recording() { return recording_; }
  // Starts recording into `path` now (--video-out); one line on why when it cannot.
  std::optional<std::string> record(const std::filesystem::path& path);
  // Shows `text` over the picture for a moment (host/messages/on_screen_message.h): what the player
  // should see happen, besides its line on standard error, which is the caller's.
  void show_message(std::string text, MessageTopic topic = MessageTopic::kNotice);
  // The window's size and full screen as they are now, to remember for the next run.
  WindowState window_state() const { return video_->state(); }

 private:
  // Handles every event that is waiting, without sleeping.
  void handle_pending_events();
  void handle_event(const SDL_Event& event);
  // The window's keys noted since the last time, done with the machine let go of: from a copy of
  // the display taken now, or from `display`, taken at `now_s`.
  void run_pending_window_commands();
  void run_window_commands(const DisplayCopy& display, double now_s);
  // Runs `work`, which must not touch the machine, with the machine let go of, so the render
  // thread renders meanwhile; without a render thread there is no one to let go for.
  template <class Work>
  void outside_machine(Work&& work) {
    std::optional<SoundRenderThread::Release> released;
    if (render_thread_) released.emplace(*render_thread_);
    work();
  }
  void save_screenshot(const DisplayCopy& display);
  // F11: starts a recording at `now_s`, or stops the one under way.
  void toggle_recording(double now_s);
  // Says how long the game thread held the machine, for the lock benchmark.
  void report_lock_holds();
  // The captures folder's first free vemko-NNN.EXTENSION, the folder made when missing; nothing,
  // said in one line, when there is none.
  std::optional<std::filesystem::path> capture_path(const char* extension);
  // The volume keys: the change applied to the device, and shown.
  void change_volume(WindowCommand command);
  // Says how long start-up took and ends the run, for the first-frame benchmark.
  void report_first_frame();
  // Opens the sound device, once, and starts rendering for it while the game sleeps; without
  // one, says so in one line and the game goes on silent.
  void start_audio();
  // Opens the sound device again with a buffer of `buffer_frames`, for a PipeWire graph whose
  // quantum is larger than the buffer (SdlAudio::quantum_beyond_buffer), with one line.
  void reopen_audio(int buffer_frames);
  // Lets go of the sound device when SDL says that it went away, with one line; other devices'
  // news is not ours.
  void lose_audio(std::uint32_t device);

  // Moves the message on once its time is up, and has the window draw what is shown now.
  void update_message();
  // The moment the input part or the message is next due, for the wait to wake at.
  std::optional<double> host_due_s(double now_s) const;

  hw::Machine& machine_;
  std::unique_ptr<SdlVideo> video_;
  SdlInput input_;
  int audio_buffer_frames_;
  std::optional<std::filesystem::path> captures_setting_;
  bool verbose_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SoundRenderThread> render_thread_;  // after audio_: it stops first
  bool audio_tried_ = false;
  VideoWindow recording_;
  bool report_first_frame_ = false;
  ListeningVolume volume_;
  OnScreenMessage message_;
  std::uint64_t drawn_message_ = 0;  // the message's serial as the window has it
  bool report_lock_holds_ = false;
  std::string lock_holds_file_;  // where each hold goes as a line; none when empty
  std::vector<WindowCommand> pending_commands_;
  std::optional<Stop> stop_;   // the window was closed: the run ends at the next check point
  SdlSignalWake signal_wake_;  // last: it stops watching before the rest goes
};

}  // namespace vemko::host
