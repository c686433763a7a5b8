#pragma once
// The window host: the display in an SDL2 window, the player's keys into the BIOS keyboard buffer,
// time of day from the system clock.
//
// The window shows the frame the VGA puts out, scaled as host/window_layout.h says, and presents
// a new picture only when the frame changed (or the window needs repainting). A check point
// sleeps in SDL's event wait until an event, the timer's deadline or, for an animation, the next
// display frame: a game waiting for a key costs no CPU.
//
// Window keys: Alt+Enter toggles full screen, F12 saves vemko-NNN.png in the current directory
// (the first free number); neither reaches the game. Closing the window ends the run (Stop 0) at
// the next check point.
//
// With VEMKO_REPORT_FIRST_FRAME set in the environment, the host writes "first frame after N ms"
// to standard error once the first picture is presented, N counted from the process's start
// (host/process_start.h), and ends the run: a start-up benchmark.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "hardware/machine.h"
#include "host/frame_render.h"
#include "host/host.h"
#include "host/window_layout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace vemko::host {

struct SdlHostOptions {
  bool fullscreen = false;  // start in desktop full screen
  int scale = 0;            // first window size in units of 320 x 240 (320 x 200); 0: automatic
  bool aspect_4_3 = true;   // false: square pixels, the frame's own aspect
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
  SdlHost(Passkey, hw::Machine& machine, const SdlHostOptions& options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Handles the window's pending events: typed keys go into the BIOS buffer.
  void service_input() override;
  // Handles events, presents the display if it changed, then sleeps until an event, the deadline
  // or (frame_paced) the next display frame; returns at once when a key is in the BIOS buffer.
  std::optional<Stop> wait(const WaitRequest& request) override;

 private:
  struct SdlDeleter {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
  };

  // Opens the window and its renderer; the reason when it cannot.
  std::string open();
  // Handles every event that is waiting, without sleeping.
  void handle_pending_events();
  void handle_event(const SDL_Event& event);
  // Puts a key typed by the player into the BIOS buffer.
  void type_key(hw::BiosKey key);
  void toggle_fullscreen();
  void save_screenshot();
  // Renders the display and presents it when it differs from what the window shows.
  void present_if_changed();
  void present(const IndexedFrame& frame);
  // Makes the render target for the whole-factor enlargement the given size; false without one.
  bool ensure_scaled_texture(int width, int height);
  // Copies the frame's pixels, through its palette, into the frame texture.
  bool upload(const IndexedFrame& frame);
  // Says how long start-up took and ends the run, for the first-frame benchmark.
  void report_first_frame();

  hw::Machine& machine_;
  SdlHostOptions options_;
  bool video_started_ = false;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> frame_texture_;   // the frame, one texel a pixel
  std::unique_ptr<SDL_Texture, SdlDeleter> scaled_texture_;  // enlarged by a whole factor
  int frame_texture_width_ = 0;
  int frame_texture_height_ = 0;
  int scaled_texture_width_ = 0;
  int scaled_texture_height_ = 0;
  std::optional<IndexedFrame> shown_;        // the frame the window shows
  std::optional<WindowSize> windowed_size_;  // the window's size before full screen
  bool repaint_ = true;                      // the window must be presented again, changed or not
  bool report_first_frame_ = false;
  std::optional<Stop> stop_;  // the window was closed: the run ends at the next check point
};

}  // namespace vemko::host
