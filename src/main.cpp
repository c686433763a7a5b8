// The desktop's program: reads the settings file and the command line, finds the game's folder and
// its disc, opens the outputs it asks for (host/outputs/run_outputs.h), makes the window or the
// headless host, and has the run builder (run/game_run.h) play the game on them.

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/headless/key_script.h"
#include "host/options/command_line.h"
#include "host/options/game_environment.h"
#include "host/options/settings_file.h"
#include "host/options/user_folders.h"
#include "host/outputs/run_outputs.h"
#include "host/outputs/shot_folder.h"
#include "host/outputs/video/video_module.h"
#include "host/run_stop.h"
#include "host/window/sdl_host.h"
#include "host/window/sdl_start_failure.h"
#include "host/window/window_state.h"
#include "media/cue_sheet.h"
#include "run/game_folder.h"
#include "run/game_run.h"
#include "run/path_problem.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vemko;

std::map<std::string, std::string> host_environment() {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos && equals > 0)
      environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  return environment;
}

// The desktop's shots: one that cannot be written ends the run at its next check point, once the
// headless host has said why.
class ShotsOrEnd : public host::ShotFolder {
 public:
  using ShotFolder::ShotFolder;
  std::optional<std::string> keep(const hw::Machine& machine, const std::string& name) override {
    auto failure = ShotFolder::keep(machine, name);
    if (failure) host::stop_run({host::kOutputFailedStatus, ""});
    return failure;
  }
};

// The game's folder, or nothing when there is none to play (said, also in a message box).
std::optional<fs::path> find_game_folder(const host::HostOptions& options,
                                         const std::vector<fs::path>& demos) {
  std::string problem;
  const fs::path root = run::game_root(options.root, demos, std::nullopt, &problem);
  if (!problem.empty()) {
    std::cerr << "vemko: " << problem << "\n";
    host::show_start_failure(problem, options.headless);
    return std::nullopt;
  }
  if (const auto wrong = run::directory_problem(root)) {
    std::cerr << "vemko: the game directory " << *wrong << "\n";
    host::show_start_failure("the game directory " + *wrong, options.headless);
    return std::nullopt;
  }
  return root;
}

// A headless run's shots folder, made when missing, and its key script (none without --keys);
// nothing when either is wrong, said.
std::unique_ptr<host::KeyScript> headless_start(const host::HostOptions& options) {
  std::error_code ec;
  fs::create_directories(options.shots, ec);
  if (const auto wrong = run::directory_problem(options.shots)) {
    std::cerr << "vemko: the shots folder " << (ec ? run::path_problem(options.shots, ec) : *wrong)
              << "\n";
    return nullptr;
  }
  auto script = std::make_unique<host::KeyScript>();
  if (options.keys) {
    auto parsed = host::parse_key_script(*options.keys);
    if (!parsed.error.empty()) {
      std::cerr << "vemko: " << parsed.error << "\n";
      return nullptr;
    }
    *script = std::move(parsed.script);
  }
  return script;
}

// The window as the options and the state it was left in say; nothing when it cannot open, said
// (also in a message box).
std::unique_ptr<host::SdlHost> open_window(hw::Machine& machine, const host::HostOptions& options,
                                           const host::WindowState& remembered) {
  host::SdlHostOptions window_options;
  window_options.fullscreen = options.fullscreen;
  window_options.scale = options.scale;
  window_options.aspect_4_3 = options.aspect_4_3;
  window_options.captures = options.captures;
  window_options.video_fps = options.video_fps;
  window_options.window_keys = options.window_keys;
  const host::WindowState start = host::window_state_to_start(remembered, options.chosen);
  if (start.size) window_options.size = start.size;
  if (start.fullscreen) window_options.fullscreen = *start.fullscreen;
  if (options.audio_buffer_frames > 0)
    window_options.audio_buffer_frames = options.audio_buffer_frames;
  window_options.verbose = options.verbose;
  window_options.volume_percent = options.volume;
  window_options.muted = options.mute;
  std::string error;
  auto sdl = host::SdlHost::create(machine, window_options, error);
  if (!sdl) {
    std::cerr << "vemko: " << error << "\n";
    host::show_start_failure(error, false);
  }
  return sdl;
}

// Steps the game ended before are said: a shot among them is a picture that will not be there.
void say_steps_left(const host::HeadlessHost& headless) {
  if (headless.stopped_the_run() || headless.steps_left() == 0) return;
  const std::size_t steps = headless.steps_left(), shots = headless.shots_left();
  std::cerr << "vemko: the game ended with " << steps << (steps == 1 ? " step" : " steps")
            << " of the key script left";
  if (shots > 0)
    std::cerr << " (" << shots << (shots == 1 ? " of them a shot)" : " of them shots)");
  std::cerr << ", the first \"" << *headless.first_step_left() << "\"\n";
}

int run_game(const host::HostOptions& options) {
  // From here on SIGINT, SIGTERM and SIGHUP end the run at its next check point, with every
  // output complete.
  host::catch_end_signals();
  const std::vector<fs::path> demos = run::demo_folders();
  const std::optional<fs::path> root = find_game_folder(options, demos);
  if (!root) return 2;
  // What the player is told at the start, and the game goes on: here on standard error.
  const std::vector<std::string> start_notices = run::game_folder_notices(*root, demos);
  for (const std::string& notice : start_notices) std::cerr << "vemko: " << notice << "\n";

  std::unique_ptr<host::KeyScript> script;
  if (options.headless && !(script = headless_start(options))) return 2;

  // The outputs outlive the run, so that everything the run wrote into them is complete when
  // they close.
  std::unique_ptr<host::RunOutputs> outputs;

  run::GameRun game_run(
      options.headless ? std::optional<double>(options.clock_start_s) : std::nullopt,
      hw::MachineConfig{options.sound_card, options.cd_extension});
  hw::Machine& machine = game_run.machine();
  // Shown in the window too, once it is open: the game then plays without its music.
  bool disc_missing = false;
  if (const auto disc_path = run::disc_image(options.cd, demos)) {
    if (const auto error = game_run.insert_disc(media::open_disc_image(*disc_path))) {
      std::cerr << "vemko: " << *error << "\n";
      disc_missing = true;
    }
  }

  int status = 0;
  outputs = host::RunOutputs::open({.audio_out = options.audio_out,
                                    .video_out = options.video_out,
                                    .video_fps = options.video_fps,
                                    .record = options.record,
                                    .trace = options.trace,
                                    .headless = options.headless},
                                   machine, status);
  if (!outputs) return status;

  std::unique_ptr<host::Host> host;
  host::SdlHost* window = nullptr;
  host::WindowState remembered;
  host::HeadlessHost* headless = nullptr;
  if (options.headless) {
    auto scripted = std::make_unique<host::HeadlessHost>(
        machine, std::move(*script), std::make_unique<ShotsOrEnd>(options.shots));
    if (!options.keys) scripted->without_script();
    // The video takes its frames before time moves.
    if (outputs->takes_pictures())
      scripted->set_before_advance([&outputs](double t) { outputs->pictures_until(t); });
    headless = scripted.get();
    host = std::move(scripted);
  } else {
    remembered = host::read_window_state(host::window_state_path());
    auto sdl = open_window(machine, options, remembered);
    if (!sdl) return 1;
    window = sdl.get();
    for (const std::string& notice : start_notices) window->show_message(notice);
    if (disc_missing) window->show_message("No music disc: the game plays without its music");
    if (options.video_out) {
      // Without the video module the window plays on, and says there is no video.
      std::string no_module;
      if (!host::video_module(no_module)) {
        std::cerr << "vemko: " << no_module << "\n";
        window->show_message("No video module: this run is not recorded");
      } else if (const auto refused = window->record(*options.video_out)) {
        std::cerr << "vemko: " << *refused << "\n";
        return 2;
      }
    }
    outputs->close_with_the_video([window] { return window->recording().stop(); });
    host = std::move(sdl);
  }
  if (window || outputs->takes_sound()) {
    machine.audio().set_output([window, &outputs](std::span<const std::int16_t> stereo) {
      if (host::SdlAudio* audio = window ? window->audio() : nullptr) audio->push(stereo);
      outputs->audio(stereo);
      if (window) window->recording().audio(stereo);
    });
  }

  game_run.start(std::move(host),
                 {*root, host::game_environment(host_environment(), options.sound_card),
                  options.command_tail});
  if (outputs->records_keys()) {
    // Only the keys the program read: a replay gives every key of its script to the program.
    game_run.platform().keyboard().set_read_observer(
        [&outputs, &machine](const platform::KeyRead& key) {
          outputs->record_key({key.character, key.scan_code}, machine.clock().now_s());
        });
  }
  const auto end = game_run.play();
  // Closed, the window ended the run with status 0 and said why; the replay of its record is to
  // end at the same moment, as it did. A game that ended by itself ends the replay by itself.
  if (window && end && end->status == 0 && !end->reason.empty())
    outputs->record_end(machine.clock().now_s());
  if (window) {
    host::write_window_state(
        host::window_state_path(),
        host::window_state_to_keep(remembered, window->window_state(), options.chosen));
  }
  status = end ? end->status : 0;
  std::string said;
  if (end && !end->reason.empty() && end->status != 0) {
    said = end->reason;
    std::cerr << "vemko: " << said << "\n";
  }
  if (headless) say_steps_left(*headless);
  // The outputs close now, so that what went wrong with them is said.
  outputs->close(said, status);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::filesystem::path settings_file = host::config_folder() / "vemko.conf";
  const auto parsed = host::parse_start_options(arguments, settings_file);
  if (!parsed.error.empty()) {
    if (parsed.bad_command_line)
      std::cerr << host::bad_command_line_text(parsed.error);
    else
      std::cerr << "vemko: " << parsed.error << "\n";
    host::show_start_failure(parsed.error, host::asks_for_headless(arguments));
    return 2;
  }
  if (parsed.options.help) {
    std::cout << host::usage_text();
    return 0;
  }
  if (parsed.options.version) {
    std::cout << "vemko " << VEMKO_VERSION << "\n";
    return 0;
  }
  if (parsed.options.write_config) {
    const auto written =
        host::write_default_settings(parsed.options.config.value_or(settings_file));
    (written.status == 0 ? std::cout : std::cerr) << "vemko: " << written.message << "\n";
    return written.status;
  }
  return run_game(parsed.options);
}
