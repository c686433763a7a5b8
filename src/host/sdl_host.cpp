#include "host/sdl_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <vector>

#include "host/process_start.h"
#include "host/screenshot.h"
#include "host/sdl_keymap.h"
#include "host/window_layout.h"

namespace vemko::host {

namespace {

constexpr const char* kWindowTitle = "The Adventures of Vemko Brane Demo";

bool same_frame(const IndexedFrame& a, const IndexedFrame& b) {
  return a.width == b.width && a.height == b.height && a.palette_size == b.palette_size &&
         a.palette == b.palette && a.pixels == b.pixels;
}

// Milliseconds to sleep until `until_s` on the machine clock, rounded up so that the wait never
// ends just before its deadline and comes straight back.
int timeout_ms(double until_s, double now_s) {
  const double ms = std::ceil((until_s - now_s) * 1000.0);
  if (ms <= 0) return 0;
  return static_cast<int>(std::min(ms, static_cast<double>(std::numeric_limits<int>::max())));
}

// vemko-001.png, vemko-002.png, ...: the first that is not there yet.
std::optional<std::filesystem::path> free_screenshot_path() {
  for (int number = 1; number <= 999; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "vemko-%03d.png", number);
    std::error_code ec;
    if (!std::filesystem::exists(name, ec) && !ec) return std::filesystem::path(name);
  }
  return std::nullopt;
}

}  // namespace

void SdlHost::SdlDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlHost::SdlDeleter::operator()(SDL_Renderer* renderer) const {
  SDL_DestroyRenderer(renderer);
}
void SdlHost::SdlDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

std::unique_ptr<SdlHost> SdlHost::create(hw::Machine& machine, const SdlHostOptions& options,
                                         std::string& error) {
  auto host = std::make_unique<SdlHost>(Passkey{}, machine, options);
  if (std::string reason = host->open(); !reason.empty()) {
    error = "cannot open a window (" + reason + "); try --headless";
    return nullptr;
  }
  return host;
}

SdlHost::SdlHost(Passkey, hw::Machine& machine, const SdlHostOptions& options)
    : machine_(machine), options_(options) {
  report_first_frame_ = std::getenv("VEMKO_REPORT_FIRST_FRAME") != nullptr;
}

SdlHost::~SdlHost() {
  scaled_texture_.reset();
  frame_texture_.reset();
  renderer_.reset();
  window_.reset();
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlHost::open() {
  // Ctrl+C and kill end the program at once, as for any other program; SDL would otherwise turn
  // them into a quit event that a sleeping check point only sees when it next wakes.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::string reason = SDL_GetError();
    if (const char* display = std::getenv("DISPLAY")) reason += std::string(", DISPLAY=") + display;
    return reason;
  }
  video_started_ = true;

  int scale = options_.scale;
  if (scale <= 0) {
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    scale = automatic_scale(usable.w, usable.h, options_.aspect_4_3);
  }
  const WindowSize size = window_size_for_scale(scale, options_.aspect_4_3);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 size.width, size.height, flags));
  if (!window_) return SDL_GetError();
  // No vertical sync: a present happens once per change, never in a loop that waits for the beam.
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) return SDL_GetError();
  SDL_StartTextInput();
  // The game has no use for the mouse or for key releases; left on, each would wake a waiting
  // check point for nothing.
  for (const Uint32 type :
       {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP,
        SDL_TEXTEDITING, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  return {};
}

void SdlHost::service_input() { handle_pending_events(); }

std::optional<Stop> SdlHost::wait(const WaitRequest& request) {
  handle_pending_events();
  if (stop_) return stop_;
  present_if_changed();
  if (stop_) return stop_;
  machine_.catch_up();
  if (!machine_.keyboard().empty()) return std::nullopt;

  const double now_s = machine_.clock().now_s();
  std::optional<double> until_s = request.deadline_s;
  const auto earlier = [&until_s](double t_s) {
    until_s = until_s ? std::min(*until_s, t_s) : t_s;
  };
  // Display frames fall on a fixed grid, so an animation keeps the monitor's rate however long
  // each of its steps took.
  if (request.frame_paced) earlier(hw::next_display_frame_s(now_s));
  if (const auto device_due = machine_.next_event_s()) earlier(*device_due);
  if (!until_s) {
    SDL_WaitEvent(nullptr);
  } else if (const int ms = timeout_ms(*until_s, now_s); ms > 0) {
    SDL_WaitEventTimeout(nullptr, ms);
  }
  handle_pending_events();
  machine_.catch_up();
  return stop_;
}

void SdlHost::handle_pending_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle_event(event);
}

void SdlHost::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      stop_ = Stop{0, "the window was closed"};
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) stop_ = Stop{0, "the window was closed"};
      // Any change of size, visibility or display may have lost what the window showed.
      repaint_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The textures went with the device; they are made again at the next present.
      frame_texture_.reset();
      scaled_texture_.reset();
      frame_texture_width_ = frame_texture_height_ = 0;
      scaled_texture_width_ = scaled_texture_height_ = 0;
      repaint_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      repaint_ = true;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& keysym = event.key.keysym;
      const WindowCommand command = window_command_for(keysym.sym, keysym.mod);
      if (command == WindowCommand::kNone) {
        if (auto key = bios_key_for(keysym.sym, keysym.mod)) type_key(*key);
      } else if (event.key.repeat == 0) {
        if (command == WindowCommand::kToggleFullscreen) toggle_fullscreen();
        if (command == WindowCommand::kScreenshot) save_screenshot();
      }
      break;
    }
    case SDL_TEXTINPUT:
      for (const hw::BiosKey key : bios_keys_for_text(event.text.text)) type_key(key);
      break;
    default:
      break;
  }
}

void SdlHost::type_key(hw::BiosKey key) {
  // A key typed into a full buffer is lost, as on a PC.
  machine_.keyboard().type(key);
}

void SdlHost::toggle_fullscreen() {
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

void SdlHost::save_screenshot() {
  const auto path = free_screenshot_path();
  if (path && write_screenshot(machine_, *path)) {
    std::cerr << "vemko: screenshot saved as " << path->string() << "\n";
  } else {
    std::cerr << "vemko: cannot save a screenshot in the current directory\n";
  }
}

void SdlHost::present_if_changed() {
  IndexedFrame frame = render_display(machine_);
  if (!repaint_ && shown_ && same_frame(frame, *shown_)) return;
  present(frame);
  shown_ = std::move(frame);
  repaint_ = false;
  if (report_first_frame_) report_first_frame();
}

bool SdlHost::upload(const IndexedFrame& frame) {
  SDL_Renderer* renderer = renderer_.get();
  if (!frame_texture_ || frame_texture_width_ != frame.width ||
      frame_texture_height_ != frame.height) {
    frame_texture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height));
    if (!frame_texture_) return false;
    frame_texture_width_ = frame.width;
    frame_texture_height_ = frame.height;
  }
  std::array<Uint32, 256> colours{};
  for (int i = 0; i < frame.palette_size && i < 256; ++i) {
    const auto& rgb = frame.palette[static_cast<std::size_t>(i)];
    colours[static_cast<std::size_t>(i)] =
        0xFF000000u | (Uint32{rgb[0]} << 16) | (Uint32{rgb[1]} << 8) | rgb[2];
  }
  std::vector<Uint32> texels(frame.pixels.size());
  std::transform(frame.pixels.begin(), frame.pixels.end(), texels.begin(),
                 [&colours](std::uint8_t index) { return colours[index]; });
  return SDL_UpdateTexture(frame_texture_.get(), nullptr, texels.data(),
                           frame.width * static_cast<int>(sizeof(Uint32))) == 0;
}

bool SdlHost::ensure_scaled_texture(int width, int height) {
  if (scaled_texture_ && scaled_texture_width_ == width && scaled_texture_height_ == height) {
    return true;
  }
  scaled_texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height));
  if (!scaled_texture_) return false;
  SDL_SetTextureScaleMode(scaled_texture_.get(), SDL_ScaleModeLinear);
  scaled_texture_width_ = width;
  scaled_texture_height_ = height;
  return true;
}

void SdlHost::present(const IndexedFrame& frame) {
  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (frame.width > 0 && frame.height > 0 && upload(frame)) {
    int output_width = 0, output_height = 0;
    SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
    const WindowRect rect =
        frame_rect(output_width, output_height, frame.width, frame.height, options_.aspect_4_3);
    const int factor = whole_scale_factor(rect, frame.width, frame.height);
    const SDL_Rect destination{rect.x, rect.y, rect.width, rect.height};
    SDL_Texture* source = frame_texture_.get();
    // Whole-factor enlargement pixel for pixel, then linear filtering for the rest. At factor 1
    // the frame itself is filtered to the window; a renderer without render targets shows it
    // enlarged pixel for pixel.
    SDL_SetTextureScaleMode(source, factor == 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (factor > 1 && ensure_scaled_texture(frame.width * factor, frame.height * factor) &&
        SDL_SetRenderTarget(renderer, scaled_texture_.get()) == 0) {
      SDL_RenderCopy(renderer, source, nullptr, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      source = scaled_texture_.get();
    }
    SDL_RenderCopy(renderer, source, nullptr, &destination);
  }
  SDL_RenderPresent(renderer);
}

void SdlHost::report_first_frame() {
  const auto ms = ms_since_process_start();
  if (ms) {
    std::fprintf(stderr, "first frame after %.0f ms\n", *ms);
  } else {
    std::fprintf(stderr, "first frame after an unknown time (no /proc/self/stat)\n");
  }
  stop_ = Stop{0, "first frame reported"};
}

}  // namespace vemko::host
