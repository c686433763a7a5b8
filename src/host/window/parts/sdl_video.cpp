#include "host/window/parts/sdl_video.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "host/window/parts/scale_fit.h"
#include "host/window/parts/sdl_window_identity.h"

namespace vemko::host {

namespace {

constexpr const char* kWindowTitle = "The Adventures of Vemko Brane Demo";

Uint32 argb(const std::array<std::uint8_t, 3>& rgb) {
  return 0xFF000000u | (Uint32{rgb[0]} << 16) | (Uint32{rgb[1]} << 8) | rgb[2];
}

// Whether the machine has a graphics device that OpenGL could draw with. Without one, Linux's
// OpenGL is Mesa's on the CPU; elsewhere the card's driver is asked.
bool has_graphics_device() {
#ifdef __linux__
  std::error_code ec;
  for (const char* device : {"/dev/dri", "/dev/nvidia0"}) {
    if (std::filesystem::exists(device, ec)) return true;
  }
  return false;
#else
  return true;
#endif
}

// Whether the renderer draws with OpenGL that the CPU carries out (Mesa's llvmpipe, softpipe or
// swrast, as under a virtual X server or without a graphics driver). OpenGL names its rasterizer
// only in its renderer string.
bool rasterizes_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  const std::string_view name = info.name;
  if (name != "opengl" && name != "opengles2" && name != "opengles") return false;
  if (SDL_GL_GetCurrentContext() == nullptr) return false;
  constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const auto* text = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (text == nullptr) return false;
  const std::string_view rasterizer = text;
  for (const std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
    if (rasterizer.find(software) != std::string_view::npos) return true;
  }
  return false;
}

// The first renderer that SDL's drivers can make for the window, tried in SDL's order; nothing,
// with the first driver's reason as SDL's error, when none can.
SDL_Renderer* any_renderer(SDL_Window* window) {
  std::string first_reason;
  const int drivers = SDL_GetNumRenderDrivers();
  for (int index = 0; index < drivers; ++index) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, index, 0)) return renderer;
    if (first_reason.empty()) first_reason = SDL_GetError();
  }
  if (!first_reason.empty()) SDL_SetError("%s", first_reason.c_str());
  return nullptr;
}

}  // namespace

void SdlVideo::SdlDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlVideo::SdlDeleter::operator()(SDL_Renderer* renderer) const {
  SDL_DestroyRenderer(renderer);
}
void SdlVideo::SdlDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

std::unique_ptr<SdlVideo> SdlVideo::open(const SdlVideoOptions& options, std::string& reason) {
  auto video = std::make_unique<SdlVideo>(Passkey{}, options);
  reason = video->open_window();
  if (!reason.empty()) return nullptr;
  return video;
}

SdlVideo::SdlVideo(Passkey, const SdlVideoOptions& options) : options_(options) {}

SdlVideo::~SdlVideo() {
  drop_textures();
  renderer_.reset();
  window_.reset();
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlVideo::show_message(MessagePicture picture) {
  message_.set(std::move(picture));
  repaint_ = true;
}

void SdlVideo::mark_recording(bool recording) {
  if (!window_) return;
  const std::string title = std::string(recording ? "[recording] " : "") + kWindowTitle;
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

std::string SdlVideo::open_window() {
  // Left to itself SDL falls back to a window nobody sees when there is no display; only the
  // player's own SDL_VIDEODRIVER may choose such a driver.
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
    std::string drivers;
    if (std::getenv("DISPLAY") != nullptr) drivers = "x11";
    if (std::getenv("WAYLAND_DISPLAY") != nullptr)
      drivers += drivers.empty() ? "wayland" : ",wayland";
    if (drivers.empty()) return "no display: DISPLAY is not set";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  name_window_class();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::string reason = SDL_GetError();
    if (const char* display = std::getenv("DISPLAY")) reason += std::string(", DISPLAY=") + display;
    return reason;
  }
  video_started_ = true;

  int scale = options_.scale;
  std::optional<WindowSize> remembered;
  SDL_Rect usable{0, 0, 640, 480};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  if (scale > 0) {
    // A scale larger than the screen would open the window partly off it.
    const ScaleFit fit = fit_scale(scale, usable.w, usable.h, options_.aspect_4_3);
    if (fit.notice) std::cerr << "vemko: " << *fit.notice << "\n";
    scale = fit.scale;
  } else {
    scale = automatic_scale(usable.w, usable.h, options_.aspect_4_3);
    // A remembered size from a larger display is brought within this one.
    if (options_.size)
      remembered = WindowSize{std::min(options_.size->width, std::max(usable.w, 1)),
                              std::min(options_.size->height, std::max(usable.h, 1))};
  }
  const WindowSize size = remembered.value_or(window_size_for_scale(scale, options_.aspect_4_3));
  opened_size_ = size;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.width, size.height, flags));
  if (!window_) return SDL_GetError();
  set_window_icon(window_.get());
  // OpenGL drawn by the CPU costs far more for the same picture than SDL's own software renderer
  // does, and takes a tenth of a second to start; a window surface that the window system shows
  // by itself is the cheapest present there is: a shake then costs one copy of the window's
  // pixels a display frame. So the graphics card draws only when there is one, and only the
  // player's own SDL_RENDER_DRIVER overrides that.
  const bool player_chose = std::getenv("SDL_RENDER_DRIVER") != nullptr;
  // No vertical sync: a present happens once per change, never in a loop that waits for the beam.
  if (player_chose || has_graphics_device()) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
    if (renderer_ && !player_chose && rasterizes_in_software(renderer_.get())) renderer_.reset();
  }
  if (!renderer_) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  }
  // Not every window system has window surfaces (SDL's Wayland driver has none): then any
  // renderer SDL can make at all, in SDL's own order, OpenGL on the CPU included.
  if (!renderer_) renderer_.reset(any_renderer(window_.get()));
  if (!renderer_) return SDL_GetError();
  SDL_RendererInfo info{};
  render_targets_ = SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
                    (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  return {};
}

void SdlVideo::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      // Any change of size, visibility or display may have lost what the window showed.
      repaint_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The textures went with the device; they are made again at the next present.
      drop_textures();
      repaint_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      // What was drawn into the targets is gone; the textures themselves are still there.
      prepared_ready_ = false;
      repaint_ = true;
      break;
    default:
      break;
  }
}

void SdlVideo::toggle_fullscreen() {
  SDL_Window* window = window_.get();
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!fullscreen) {
    WindowSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    windowed_size_ = size;
  }
  if (SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    std::cerr << "vemko: cannot switch full screen (" << SDL_GetError() << ")\n";
  } else if (fullscreen && windowed_size_) {
    // Window managers put the window back by themselves; without one SDL would keep the screen's
    // size for a window that never grew.
    SDL_SetWindowSize(window, windowed_size_->width, windowed_size_->height);
  }
  repaint_ = true;
}

WindowState SdlVideo::state() const {
  SDL_Window* window = window_.get();
  WindowState state;
  state.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (*state.fullscreen) {
    state.size = windowed_size_.value_or(opened_size_);
  } else {
    WindowSize size;
    SDL_GetWindowSize(window, &size.width, &size.height);
    state.size = size;
  }
  return state;
}

void SdlVideo::drop_textures() {
  message_.drop_texture();
  prepared_.texture.reset();
  enlarged_.texture.reset();
  picture_.texture.reset();
  prepared_.size = enlarged_.size = picture_.size = {};
  prepared_ready_ = false;
}

bool SdlVideo::present_if_changed(const DisplayCopy& display) {
  WindowSize output;
  SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
  const Displacement displacement = display.displacement;
  const bool picture_changed = display.source != shown_source_;
  const bool output_changed =
      output.width != shown_output_.width || output.height != shown_output_.height;
  if (!repaint_ && !picture_changed && !output_changed && displacement == shown_displacement_) {
    return false;
  }
  if (picture_changed || output_changed || !prepared_ready_) {
    prepare(render_picture(display), largest_displacement(display.mode), output);
  }
  draw(displacement);
  message_.draw(renderer_.get(), rect_);
  SDL_RenderPresent(renderer_.get());
  if (picture_changed) shown_source_ = display.source;
  shown_displacement_ = displacement;
  shown_output_ = output;
  repaint_ = false;
  return true;
}

bool SdlVideo::ensure_texture(SizedTexture& texture, WindowSize size, int access) {
  if (texture.texture && texture.size.width == size.width && texture.size.height == size.height) {
    return true;
  }
  texture.texture.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, access,
                                          size.width, size.height));
  texture.size = texture.texture ? size : WindowSize{};
  return texture.texture != nullptr;
}

bool SdlVideo::upload(const IndexedFrame& frame, Displacement room) {
  const WindowSize size{frame.width + room.left, frame.height + room.up};
  if (!ensure_texture(picture_, size, SDL_TEXTUREACCESS_STREAMING)) return false;
  std::array<Uint32, 256> colours{};
  for (int i = 0; i < frame.palette_size && i < 256; ++i) {
    colours[static_cast<std::size_t>(i)] = argb(frame.palette[static_cast<std::size_t>(i)]);
  }
  void* pixels = nullptr;
  int pitch_bytes = 0;
  if (SDL_LockTexture(picture_.texture.get(), nullptr, &pixels, &pitch_bytes) != 0) return false;
  const Uint32 border = colours[kBorderIndex];
  for (int y = 0; y < size.height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) +
                                          static_cast<std::ptrdiff_t>(y) * pitch_bytes);
    int x = 0;
    if (y < frame.height) {
      const auto* indexes = frame.pixels.data() + static_cast<std::ptrdiff_t>(y) * frame.width;
      for (; x < frame.width; ++x) row[x] = colours[indexes[x]];
    }
    std::fill(row + x, row + size.width, border);
  }
  SDL_UnlockTexture(picture_.texture.get());
  return true;
}

void SdlVideo::prepare(const IndexedFrame& frame, Displacement room, WindowSize output) {
  prepared_ready_ = false;
  frame_width_ = frame.width;
  frame_height_ = frame.height;
  room_ = room;
  rect_ = frame_rect(output.width, output.height, frame.width, frame.height, options_.aspect_4_3);
  if (frame.width <= 0 || frame.height <= 0 || !upload(frame, room)) return;
  if (!render_targets_) return;

  SDL_Renderer* renderer = renderer_.get();
  SDL_Texture* source = picture_.texture.get();
  const int factor = whole_scale_factor(rect_, frame.width, frame.height);
  if (factor > 1) {
    const WindowSize enlarged{picture_.size.width * factor, picture_.size.height * factor};
    if (!ensure_texture(enlarged_, enlarged, SDL_TEXTUREACCESS_TARGET) ||
        SDL_SetRenderTarget(renderer, enlarged_.texture.get()) != 0) {
      return;
    }
    SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer, source, nullptr, nullptr);
    source = enlarged_.texture.get();
  }
  const WindowSize prepared =
      prepared_picture_size(rect_, frame.width, frame.height, room.left, room.up);
  if (!ensure_texture(prepared_, prepared, SDL_TEXTUREACCESS_TARGET) ||
      SDL_SetRenderTarget(renderer, prepared_.texture.get()) != 0) {
    SDL_SetRenderTarget(renderer, nullptr);
    return;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  // The whole texture, border room included, at the scale the frame's rectangle has.
  const float scale_x = static_cast<float>(rect_.width) / static_cast<float>(frame.width);
  const float scale_y = static_cast<float>(rect_.height) / static_cast<float>(frame.height);
  const SDL_FRect destination{0, 0, static_cast<float>(picture_.size.width) * scale_x,
                              static_cast<float>(picture_.size.height) * scale_y};
  SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
  SDL_RenderCopyF(renderer, source, nullptr, &destination);
  SDL_SetRenderTarget(renderer, nullptr);
  // Copied one texel to a window pixel from now on: nothing left to filter.
  SDL_SetTextureScaleMode(prepared_.texture.get(), SDL_ScaleModeNearest);
  prepared_ready_ = true;
}

void SdlVideo::draw(Displacement displacement) {
  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect destination{rect_.x, rect_.y, rect_.width, rect_.height};
  if (prepared_ready_) {
    const WindowRect part =
        displaced_part(rect_, frame_width_, frame_height_, displacement.up, displacement.left);
    const SDL_Rect source{part.x, part.y, part.width, part.height};
    SDL_RenderCopy(renderer, prepared_.texture.get(), &source, &destination);
  } else if (picture_.texture) {
    // A renderer without render targets: the frame straight to the window, enlarged pixel for
    // pixel, or filtered when it is not enlarged at all.
    const int factor = whole_scale_factor(rect_, frame_width_, frame_height_);
    SDL_SetTextureScaleMode(picture_.texture.get(),
                            factor == 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const SDL_Rect source{std::clamp(displacement.left, 0, room_.left),
                          std::clamp(displacement.up, 0, room_.up), frame_width_, frame_height_};
    SDL_RenderCopy(renderer, picture_.texture.get(), &source, &destination);
  }
}

std::vector<std::uint32_t> SdlVideo::read_pixels(WindowSize& size) const {
  size = {};
  if (SDL_GetRendererOutputSize(renderer_.get(), &size.width, &size.height) != 0) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) *
                                    static_cast<std::size_t>(size.height));
  if (pixels.empty() ||
      SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                           size.width * static_cast<int>(sizeof(std::uint32_t))) != 0) {
    size = {};
    return {};
  }
  return pixels;
}

}  // namespace vemko::host
