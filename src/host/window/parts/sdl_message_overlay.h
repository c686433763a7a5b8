#pragma once
// The on-screen message (host/messages/on_screen_message.h) in the window: a texture of its own,
// drawn over the frame after the picture and before the present, so that it is only ever in what
// the window shows, never in the picture the screenshots and videos take from the machine.

#include <cstdint>
#include <memory>

#include "host/messages/on_screen_message.h"
#include "host/picture/window_layout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace vemko::host {

class SdlMessageOverlay {
 public:
  SdlMessageOverlay();
  ~SdlMessageOverlay();
  SdlMessageOverlay(const SdlMessageOverlay&) = delete;
  SdlMessageOverlay& operator=(const SdlMessageOverlay&) = delete;

  // The picture to show from now on; an empty one shows nothing.
  void set(MessagePicture picture);
  bool shown() const { return picture_.width > 0 && picture_.height > 0; }
  // Draws it over the frame's rectangle in the renderer's output.
  void draw(SDL_Renderer* renderer, const WindowRect& frame);
  // Forgets the texture, as after the renderer lost its textures; it is made again when drawn.
  void drop_texture();

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
  };
  MessagePicture picture_;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
  bool uploaded_ = false;  // texture_ holds picture_
};

}  // namespace vemko::host
