/*
 * Keeps the message picture in memory and copies it to a texture only when a draw finds that copy
 * out of date, so setting a message needs no renderer and repeated draws cost one render copy
 * each.
 */
#include "host/window/parts/sdl_message_overlay.h"

#include <SDL2/SDL.h>

#include <utility>

namespace vemko::host {

void SdlMessageOverlay::TextureDeleter::operator()(SDL_Texture* texture) const {
  SDL_DestroyTexture(texture);
}

SdlMessageOverlay::SdlMessageOverlay() = default;
SdlMessageOverlay::~SdlMessageOverlay() = default;

void SdlMessageOverlay::set(MessagePicture picture) {
  picture_ = std::move(picture);
  uploaded_ = false;
}

void SdlMessageOverlay::drop_texture() {
  texture_.reset();
  uploaded_ = false;
}

void SdlMessageOverlay::draw(SDL_Renderer* renderer, const WindowRect& frame) {
  if (!shown()) return;
  if (!uploaded_) {
    int width = 0;
    int height = 0;
    if (texture_) SDL_QueryTexture(texture_.get(), nullptr, nullptr, &width, &height);
    // Without a texture both sides are still 0, which no shown picture matches, so one is made
    // here; a new message of the same size, say 200 x 16 after 200 x 16, reuses the old texture.
    if (width != picture_.width || height != picture_.height) {
      texture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       picture_.width, picture_.height));
    }
    // A message that cannot be drawn is only not seen: standard error has it too.
    if (!texture_ ||
        SDL_UpdateTexture(texture_.get(), nullptr, picture_.argb.data(),
                          picture_.width * static_cast<int>(sizeof(std::uint32_t))) != 0) {
      return;
    }
    // The font's pixels stay square and sharp at any enlargement.
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    // Reached only after a successful upload, so a failed one is tried again at the next draw.
    uploaded_ = true;
  }
  const WindowRect place = message_place(frame, picture_.width, picture_.height);
  const SDL_Rect destination{place.x, place.y, place.width, place.height};
  SDL_RenderCopy(renderer, texture_.get(), nullptr, &destination);
}

}  // namespace vemko::host
