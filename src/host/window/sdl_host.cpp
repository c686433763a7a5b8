#include "host/window/sdl_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>

#include "host/options/captures_folder.h"
#include "host/outputs/screenshot.h"
#include "host/outputs/video/video_module.h"
#include "host/run_stop.h"
#include "host/wake_rule.h"
#include "host/window/parts/process_start.h"

namespace vemko::host {

namespace {

// vemko-001.png, vemko-002.png, ... in the folder: the first that is not there yet.
std::optional<std::filesystem::path> free_capture_path(const std::filesystem::path& folder,
                                                       const char* extension) {
  for (int number = 1; number <= 999; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "vemko-%03d.%s", number, extension);
    std::error_code ec;
    if (!std::filesystem::exists(folder / name, ec) && !ec) return folder / name;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::create(hw::Machine& machine, const SdlHostOptions& options,
                                         std::string& error) {
  // The program catches SIGINT, SIGTERM and SIGHUP itself (host/run_stop.h), all three alike;
  // SDL would otherwise take the first two for a closed window.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::string reason;
  auto video = SdlVideo::open(options, reason);
  if (!video) {
    error = "cannot open a window (" + reason + "); try --headless";
    return nullptr;
  }
  return std::make_unique<SdlHost>(Passkey{}, machine, std::move(video), options);
}

SdlHost::SdlHost(Passkey, hw::Machine& machine, std::unique_ptr<SdlVideo> video,
                 const SdlHostOptions& options)
    : machine_(machine),
      video_(std::move(video)),
      input_(machine.keyboard(), options.window_keys),
      audio_buffer_frames_(options.audio_buffer_frames),
      captures_setting_(options.captures),
      verbose_(options.verbose),
      recording_(options.video_fps),
      volume_(options.volume_percent, options.muted) {
  input_.start();
  report_first_frame_ = std::getenv("VEMKO_REPORT_FIRST_FRAME") != nullptr;
  if (const char* holds = std::getenv("VEMKO_REPORT_LOCK_HOLDS")) {
    report_lock_holds_ = true;
    lock_holds_file_ = holds;
  }
}

SdlHost::~SdlHost() {
  if (report_lock_holds_ && render_thread_) report_lock_holds();
}

void SdlHost::service_input() {
  handle_pending_events();
  run_pending_window_commands();
}

std::optional<Stop> SdlHost::wait(const WaitRequest& request) {
  handle_pending_events();
  update_message();
  if (auto ended = run_stop()) return ended;
  if (stop_) return stop_;
  machine_.catch_up();
  // The window's work runs from this copy, with the machine let go of: the render thread keeps the
  // sound going through a present at full screen, a switch of full screen, an encoder finished.
  const DisplayCopy display = copy_display(machine_);
  const double copied_s = machine_.clock().now_s();
  bool presented = false;
  outside_machine([&] {
    run_window_commands(display, copied_s);
    presented = video_->present_if_changed(display);
    recording_.frames_until(display, copied_s);
  });
  if (presented && report_first_frame_) report_first_frame();
  if (stop_) return stop_;
  input_.start_gamepads();
  start_audio();
  if (audio_ && audio_->device_thread_to_raise())
    outside_machine([this] { audio_->raise_device_thread(); });
  if (audio_) {
    if (const auto quantum = audio_->quantum_beyond_buffer()) reopen_audio(*quantum);
  }
  machine_.catch_up();
  if (!machine_.keyboard().empty()) return std::nullopt;

  const double now_s = machine_.clock().now_s();
  const auto until_s =
      wake_s(request, now_s, machine_.ran_to_s(), machine_.next_event_s(), host_due_s(now_s));
  outside_machine([&] {
    if (!until_s) {
      SDL_WaitEvent(nullptr);
    } else if (const int ms = timeout_ms(*until_s, now_s); ms > 0) {
      SDL_WaitEventTimeout(nullptr, ms);
    }
    // The picture has not changed while the host slept: it is the picture of every frame moment
    // since, before the program draws the next. (The clock is only read, which the render
    // thread's turns do not disturb.)
    recording_.frames_until(display, machine_.clock().now_s());
  });
  handle_pending_events();
  machine_.catch_up();
  run_pending_window_commands();
  if (auto ended = run_stop()) return ended;
  return stop_;
}

void SdlHost::show_message(std::string text, MessageTopic topic) {
  message_.show(topic, std::move(text), machine_.clock().now_s());
  update_message();
}

void SdlHost::update_message() {
  message_.update(machine_.clock().now_s());
  if (message_.serial() == drawn_message_) return;
  drawn_message_ = message_.serial();
  const auto& text = message_.text();
  video_->show_message(text ? draw_message(wrap_message(*text, kMessageColumns, kMessageLines))
                            : MessagePicture{});
}

std::optional<double> SdlHost::host_due_s(double now_s) const {
  const std::optional<double> input = input_.next_due_s(now_s);
  const std::optional<double> message = message_.ends_s();
  if (input && message) return std::min(*input, *message);
  return input ? input : message;
}

void SdlHost::start_audio() {
  if (audio_tried_) return;
  audio_tried_ = true;
  std::string error;
  audio_ = SdlAudio::open(audio_buffer_frames_, error, volume_.gain());
  if (!audio_) {
    std::cerr << "vemko: " << error << '\n';
    show_message("No sound device: the game plays silent", MessageTopic::kSound);
    return;
  }
  if (verbose_) std::cerr << "vemko: " << audio_->describe() << '\n';
  render_thread_ = std::make_unique<SoundRenderThread>(machine_, audio_->render_period_s());
  if (report_lock_holds_) render_thread_->keep_holds();
  // This thread holds the machine through every game step, and the render thread waits for it
  // then: on a busy machine a step cut short by other programs was a render 10 ms late. It asks
  // for a high priority (where the system refuses, it runs on).
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
}

void SdlHost::reopen_audio(int buffer_frames) {
  std::cerr << "vemko: PipeWire's graph moves " << buffer_frames
            << " frames a cycle, more than the sound device's buffer of " << audio_->buffer_frames()
            << "; the device opens again with a buffer of as many\n";
  // As when the device goes away: the render thread first, then the device.
  render_thread_.reset();
  audio_.reset();
  audio_buffer_frames_ = buffer_frames;
  audio_tried_ = false;
  start_audio();
}

void SdlHost::lose_audio(std::uint32_t device) {
  if (!audio_ || device != audio_->device_id()) return;
  std::cerr << "vemko: the sound device went away (SDL's " << audio_->driver()
            << " driver lost it); the game goes on silent\n";
  show_message("The sound device went away: the game goes on silent", MessageTopic::kSound);
  if (report_lock_holds_) report_lock_holds();
  // The render thread first (it feeds the device), then the device; from here on the game
  // thread's own catch-up renders the sound into the other outputs alone, as without a device.
  render_thread_.reset();
  audio_.reset();
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_NORMAL);
}

void SdlHost::handle_pending_events() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle_event(event);
  input_.type_repeats(machine_.clock().now_s());
}

void SdlHost::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      stop_ = Stop{0, "the window was closed"};
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) stop_ = Stop{0, "the window was closed"};
      video_->handle_event(event);
      input_.handle_event(event, machine_.clock().now_s());
      return;
    case SDL_AUDIODEVICEREMOVED:
      if (!event.adevice.iscapture) lose_audio(event.adevice.which);
      return;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      video_->handle_event(event);
      return;
    default:
      break;
  }
  // The window's own keys are done once the machine is let go of.
  if (const WindowCommand command = input_.handle_event(event, machine_.clock().now_s());
      command != WindowCommand::kNone) {
    pending_commands_.push_back(command);
  }
}

void SdlHost::run_pending_window_commands() {
  if (pending_commands_.empty()) return;
  const DisplayCopy display = copy_display(machine_);
  outside_machine([&] { run_window_commands(display, machine_.clock().now_s()); });
}

void SdlHost::run_window_commands(const DisplayCopy& display, double now_s) {
  // Taken first: nothing below adds to it, and a command is done once.
  const std::vector<WindowCommand> commands = std::move(pending_commands_);
  pending_commands_.clear();
  for (const WindowCommand command : commands) {
    switch (command) {
      case WindowCommand::kToggleFullscreen:
        video_->toggle_fullscreen();
        break;
      case WindowCommand::kScreenshot:
        save_screenshot(display);
        break;
      case WindowCommand::kRecord:
        toggle_recording(now_s);
        break;
      case WindowCommand::kVolumeDown:
      case WindowCommand::kVolumeUp:
      case WindowCommand::kMute:
        change_volume(command);
        break;
      case WindowCommand::kNone:
        break;
    }
  }
}

void SdlHost::change_volume(WindowCommand command) {
  if (command == WindowCommand::kVolumeDown) volume_.lower();
  if (command == WindowCommand::kVolumeUp) volume_.raise();
  if (command == WindowCommand::kMute) volume_.toggle_mute();
  if (audio_) audio_->set_gain(volume_.gain());
  show_message(volume_.describe(), MessageTopic::kVolume);
}

std::optional<std::filesystem::path> SdlHost::capture_path(const char* extension) {
  std::string error;
  const auto folder = captures_folder(
      captures_setting_,
      std::string_view(extension) == "png" ? CaptureKind::kScreenshot : CaptureKind::kVideo, error);
  if (!folder) {
    std::cerr << "vemko: " << error << "\n";
    show_message("No captures folder: nothing is saved", MessageTopic::kCapture);
    return std::nullopt;
  }
  const auto path = free_capture_path(*folder, extension);
  if (!path) {
    std::cerr << "vemko: the captures folder " << folder->string() << " has vemko-001 to vemko-999."
              << extension << " already\n";
    show_message("The captures folder is full: nothing is saved", MessageTopic::kCapture);
  }
  return path;
}

void SdlHost::save_screenshot(const DisplayCopy& display) {
  // A screenshot that cannot be written is said, and the game goes on: nothing else is lost.
  const auto path = capture_path("png");
  if (!path) return;
  std::string failure;
  if (write_screenshot(display, *path, &failure)) {
    std::cerr << "vemko: screenshot saved as " << path->string() << "\n";
    show_message("Screenshot saved: " + path->filename().string(), MessageTopic::kCapture);
  } else {
    std::cerr << "vemko: cannot write the screenshot " << failure << "\n";
    show_message("The screenshot cannot be saved", MessageTopic::kCapture);
  }
}

std::optional<std::string> SdlHost::record(const std::filesystem::path& path) {
  auto error = recording_.start(path, machine_.clock().now_s());
  video_->mark_recording(recording_.recording());
  return error;
}

void SdlHost::toggle_recording(double now_s) {
  if (recording_.recording()) {
    const std::filesystem::path path = recording_.path();
    if (const auto error = recording_.stop()) {
      std::cerr << "vemko: " << *error << "\n";
      show_message("The video cannot be saved", MessageTopic::kCapture);
    } else {
      std::cerr << "vemko: video saved as " << path.string() << "\n";
      show_message("Video saved: " + path.filename().string(), MessageTopic::kCapture);
    }
  } else if (std::string no_module; !video_module(no_module)) {
    // No folder is made for a video that cannot be recorded.
    std::cerr << "vemko: " << no_module << "\n";
    show_message("No video module: a video cannot be recorded", MessageTopic::kCapture);
  } else if (const auto path = capture_path("mp4")) {
    if (const auto error = recording_.start(*path, now_s)) {
      std::cerr << "vemko: " << *error << "\n";
      show_message("A video cannot be recorded", MessageTopic::kCapture);
    } else {
      std::cerr << "vemko: recording a video into " << path->string() << " (F11 stops)\n";
      show_message("Recording a video: " + path->filename().string(), MessageTopic::kCapture);
    }
  }
  video_->mark_recording(recording_.recording());
}

void SdlHost::report_lock_holds() {
  const SoundRenderThread::Holds holds = render_thread_->holds();
  std::fprintf(stderr,
               "machine held by the game thread: %ld holds, longest %.3f ms, 99th percentile "
               "%.3f ms\n",
               holds.count, holds.longest_ms, holds.percentile_99_ms);
  if (lock_holds_file_.empty()) return;
  std::ofstream file(lock_holds_file_, std::ios::trunc);
  for (const SoundRenderThread::Hold& hold : render_thread_->timed_holds()) {
    char line[64];
    std::snprintf(line, sizeof line, "%.6f %.4f\n", hold.start_s, 1000.0 * hold.length_s);
    file << line;
  }
  if (!file) std::cerr << "vemko: cannot write the holds into " << lock_holds_file_ << "\n";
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
