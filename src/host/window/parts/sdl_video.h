#pragma once
// The window host's video part: the SDL2 window, its renderer, and the picture the VGA puts out,
// scaled as host/picture/window_layout.h says.
//
// Presenting is cheap because the costly steps happen once per change of the picture, not once
// per display frame:
//   1. The picture in its place (register 8 aside) is uploaded as one texture, with room right of
//      it and below it in the border colour for the largest displacement register 8 can give.
//   2. That texture is enlarged by the whole factor, pixel for pixel, then filtered linearly to
//      the window's scale: the prepared picture.
//   3. Each present copies the part of the prepared picture that the displacement shows, one
//      texel to a window pixel, into the frame's rectangle.
// A shake, which only changes register 8, therefore costs one copy at window size a display
// frame. The displacement is rounded to the nearest window pixel.
//
// The window is made when the part is opened and goes with it; so does SDL's video subsystem,
// which the window's events need as well.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hardware/machine.h"
#include "host/messages/on_screen_message.h"
#include "host/picture/frame_render.h"
#include "host/picture/window_layout.h"
#include "host/window/parts/sdl_message_overlay.h"
#include "host/window/window_state.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace vemko::host {

struct SdlVideoOptions {
  bool fullscreen = false;  // start in desktop full screen
  int scale = 0;            // first window size in units of 320 x 240 (320 x 200); 0: automatic
  std::optional<WindowSize> size;  // without a scale: the first size (the remembered one)
  bool aspect_4_3 = true;          // false: square pixels, the frame's own aspect
};

class SdlVideo {
 public:
  // Starts SDL's video and opens the window and its renderer; nothing, with the reason in
  // `reason`, when it cannot (no display, no driver).
  static std::unique_ptr<SdlVideo> open(const SdlVideoOptions& options, std::string& reason);
  // Only open() makes one: the key is private.
  struct Passkey {
   private:
    friend class SdlVideo;
    Passkey() = default;
  };
  SdlVideo(Passkey, const SdlVideoOptions& options);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Presents the display when it differs from what the window shows, or when the window lost its
  // picture; true when it presented. From a copy, nothing of the machine is touched.
  bool present_if_changed(const DisplayCopy& display);
  bool present_if_changed(const hw::Machine& machine) {
    return present_if_changed(copy_display(machine));
  }
  // Takes the window's and the renderer's events: whatever may have lost the picture has it
  // presented again.
  void handle_event(const SDL_Event& event);
  // Switches between the window and desktop full screen.
  void toggle_fullscreen();
  // The on-screen message drawn over the picture from the next present on; an empty picture
  // takes it away.
  void show_message(MessagePicture picture);
  // Marks the window's title while a video is being recorded.
  void mark_recording(bool recording);
  // The window's size as a window (before full screen, when it is full screen) and whether it is
  // full screen.
  WindowState state() const;
  // What the window shows, as 0xAARRGGBB pixels row by row, and its size in pixels; empty when
  // the renderer cannot read it back. For checking what reached the window.
  std::vector<std::uint32_t> read_pixels(WindowSize& size) const;

 private:
  struct SdlDeleter {
    void operator()(SDL_Window* window) const;
    void operator()(SDL_Renderer* renderer) const;
    void operator()(SDL_Texture* texture) const;
  };
  using Texture = std::unique_ptr<SDL_Texture, SdlDeleter>;
  // A texture and the size it was made at.
  struct SizedTexture {
    Texture texture;
    WindowSize size;
  };

  std::string open_window();
  // Makes `texture` of the given size and access unless it already is; false when it cannot.
  bool ensure_texture(SizedTexture& texture, WindowSize size, int access);
  // Steps 1 and 2: the picture uploaded with its border room, enlarged and filtered to the
  // window's scale for an output of the given size.
  void prepare(const IndexedFrame& frame, Displacement room, WindowSize output);
  bool upload(const IndexedFrame& frame, Displacement room);
  // Step 3: the displaced part of the prepared picture into the frame's rectangle.
  void draw(Displacement displacement);
  // Forgets every texture, as after the renderer lost them.
  void drop_textures();

  SdlVideoOptions options_;
  bool video_started_ = false;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  bool render_targets_ = false;  // the renderer draws into textures
  SizedTexture picture_;         // step 1: one texel a frame pixel, border room included
  SizedTexture enlarged_;        // step 2: enlarged by the whole factor
  SizedTexture prepared_;        // step 2: at the window's scale
  bool prepared_ready_ = false;  // prepared_ holds the shown picture at the present output size

  // What the window shows: the picture's source, its size, the displacement, the output size.
  std::vector<std::uint8_t> shown_source_;
  int frame_width_ = 0;
  int frame_height_ = 0;
  Displacement room_;
  Displacement shown_displacement_;
  WindowSize shown_output_;
  WindowRect rect_;
  bool repaint_ = true;  // present again, changed or not
  SdlMessageOverlay message_;

  std::optional<WindowSize> windowed_size_;  // the window's size before full screen
  WindowSize opened_size_;                   // the size it was opened with
};

}  // namespace vemko::host
