// The desktop's program: reads the settings file and the command line, finds the game's folder and
// its disc, opens the outputs it asks for (--trace, --record, --audio-out), makes the window or the
// headless host, and has the run builder (run/game_run.h) play the game on them.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/headless/key_recorder.h"
#include "host/headless/key_script.h"
#include "host/options/command_line.h"
#include "host/options/game_environment.h"
#include "host/options/settings_file.h"
#include "host/options/user_folders.h"
#include "host/outputs/shot_folder.h"
#include "host/outputs/trace_writer.h"
#include "host/outputs/video/video_format.h"
#include "host/outputs/video/video_recorder.h"
#include "host/outputs/wav_capture.h"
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

// What went wrong with an output that has closed, said once: not again when it is what ended the
// run. An output that failed makes a run that ended well end with the output's status.
void say_output_failure(const std::string& failure, const std::string& said, int& status) {
  if (failure.empty()) return;
  if (failure != said) std::cerr << "vemko: " << failure << "\n";
  if (status == 0) status = host::kOutputFailedStatus;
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

int run_game(const host::HostOptions& options) {
  // From here on SIGINT, SIGTERM and SIGHUP end the run at its next check point, with every
  // output complete.
  host::catch_end_signals();
  const std::vector<fs::path> demos = run::demo_folders();
  std::string problem;
  const fs::path root = run::game_root(options.root, demos, std::nullopt, &problem);
  if (!problem.empty()) {
    std::cerr << "vemko: " << problem << "\n";
    host::show_start_failure(problem, options.headless);
    return 2;
  }
  if (const auto wrong = run::directory_problem(root)) {
    std::cerr << "vemko: the game directory " << *wrong << "\n";
    host::show_start_failure("the game directory " + *wrong, options.headless);
    return 2;
  }
  // What the player is told at the start, and the game goes on: here on standard error.
  const std::vector<std::string> start_notices = run::game_folder_notices(root, demos);
  for (const std::string& notice : start_notices) std::cerr << "vemko: " << notice << "\n";

  std::unique_ptr<host::KeyScript> script;
  if (options.headless) {
    std::error_code ec;
    fs::create_directories(options.shots, ec);
    if (const auto wrong = run::directory_problem(options.shots)) {
      std::cerr << "vemko: the shots folder "
                << (ec ? run::path_problem(options.shots, ec) : *wrong) << "\n";
      return 2;
    }
    script = std::make_unique<host::KeyScript>();
    if (options.keys) {
      auto parsed = host::parse_key_script(*options.keys);
      if (!parsed.error.empty()) {
        std::cerr << "vemko: " << parsed.error << "\n";
        return 2;
      }
      *script = std::move(parsed.script);
    }
  }

  // The outputs outlive the run, so that everything the run wrote into them is complete when
  // they close.
  std::unique_ptr<host::WavCapture> capture;
  std::ofstream record_file;
  std::optional<host::KeyRecorder> recorder;
  std::unique_ptr<host::TraceWriter> trace;
  std::unique_ptr<host::VideoRecorder> video;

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

  if (options.audio_out) {
    std::string error;
    capture = host::WavCapture::open(*options.audio_out, error);
    if (!capture) {
      std::cerr << "vemko: " << error << "\n";
      return 2;
    }
  }

  if (options.video_out) {
    std::string error;
    // The window records through its own encoder thread, once it is open.
    if (!options.headless && !host::video_format_for(*options.video_out))
      error = host::refused_video_name(*options.video_out);
    else if (options.headless)
      video = host::VideoRecorder::open(*options.video_out, options.video_fps, error);
    if (!error.empty()) {
      std::cerr << "vemko: " << error << "\n";
      return 2;
    }
  }

  if (options.record) {
    record_file.open(*options.record, std::ios::out | std::ios::trunc);
    if (!record_file) {
      std::cerr << "vemko: cannot write the key record " << options.record->string() << "\n";
      return 1;
    }
    recorder.emplace(record_file);
    if (!recorder->ok()) {
      std::cerr << "vemko: cannot write the key record " << options.record->string() << ": "
                << std::strerror(errno) << "\n";
      return 1;
    }
  }

  if (options.trace) {
    trace = std::make_unique<host::TraceWriter>(*options.trace);
    if (!trace->ok()) {
      std::cerr << "vemko: " << trace->failure() << "\n";
      return 2;
    }
    // A trace that cannot be written ends the run at its next check point.
    machine.ports().set_observer([&trace](const hw::PortAccess& access) {
      trace->port(access);
      if (!trace->ok()) host::stop_run({host::kOutputFailedStatus, trace->failure()});
    });
    machine.cd_rom_extension().set_observer([&trace](const hw::MscdexCall& call) {
      trace->mscdex(call);
      if (!trace->ok()) host::stop_run({host::kOutputFailedStatus, trace->failure()});
    });
  }

  std::unique_ptr<host::Host> host;
  host::SdlHost* window = nullptr;
  host::WindowState remembered;
  host::HeadlessHost* headless = nullptr;
  if (options.headless) {
    auto scripted = std::make_unique<host::HeadlessHost>(
        machine, std::move(*script), std::make_unique<ShotsOrEnd>(options.shots));
    if (!options.keys) scripted->without_script();
    // The video takes its frames before time moves; one that cannot be written ends the run at
    // its next check point.
    if (video) {
      scripted->set_before_advance([&video, &machine](double t) {
        video->frames_until(machine, t);
        if (video->failed()) host::stop_run({host::kOutputFailedStatus, video->failure()});
      });
    }
    headless = scripted.get();
    host = std::move(scripted);
  } else {
    host::SdlHostOptions window_options;
    window_options.fullscreen = options.fullscreen;
    window_options.scale = options.scale;
    window_options.aspect_4_3 = options.aspect_4_3;
    window_options.captures = options.captures;
    window_options.video_fps = options.video_fps;
    window_options.window_keys = options.window_keys;
    remembered = host::read_window_state(host::window_state_path());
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
      return 1;
    }
    window = sdl.get();
    for (const std::string& notice : start_notices) window->show_message(notice);
    if (disc_missing) window->show_message("No music disc: the game plays without its music");
    if (options.video_out) {
      if (const auto refused = window->record(*options.video_out)) {
        std::cerr << "vemko: " << *refused << "\n";
        return 2;
      }
    }
    host = std::move(sdl);
  }
  if (window || capture || video) {
    machine.audio().set_output([window, &capture, &video](std::span<const std::int16_t> stereo) {
      if (host::SdlAudio* audio = window ? window->audio() : nullptr) audio->push(stereo);
      if (capture) {
        capture->write(stereo);
        if (capture->failed()) host::stop_run({host::kOutputFailedStatus, capture->failure()});
      }
      if (video) {
        video->audio(stereo);
        if (video->failed()) host::stop_run({host::kOutputFailedStatus, video->failure()});
      }
      if (window) window->recording().audio(stereo);
    });
  }

  game_run.start(
      std::move(host),
      {root, host::game_environment(host_environment(), options.sound_card), options.command_tail});
  std::string record_failure;
  if (recorder) {
    // Only the keys the program read: a replay gives every key of its script to the program.
    game_run.platform().keyboard().set_read_observer([&recorder, &machine, &record_failure,
                                                      &options](const platform::KeyRead& key) {
      if (!record_failure.empty()) return;
      recorder->record({key.character, key.scan_code}, machine.clock().now_s());
      if (recorder->ok()) return;
      // The record keeps its whole lines: a key cut short is taken off again.
      record_failure =
          "cannot write the key record " + options.record->string() + ": " + std::strerror(errno);
      std::error_code ignored;
      fs::resize_file(*options.record, static_cast<std::uintmax_t>(recorder->whole_size()),
                      ignored);
      host::stop_run({host::kOutputFailedStatus, record_failure});
    });
  }
  const auto end = game_run.play();
  // Closed, the window ended the run with status 0 and said why; the replay of its record is to
  // end at the same moment, as it did. A game that ended by itself ends the replay by itself.
  if (recorder && window && record_failure.empty() && end && end->status == 0 &&
      !end->reason.empty()) {
    recorder->record_end(machine.clock().now_s());
    if (!recorder->ok())
      record_failure =
          "cannot write the key record " + options.record->string() + ": " + std::strerror(errno);
  }
  if (window) {
    host::write_window_state(
        host::window_state_path(),
        host::window_state_to_keep(remembered, window->window_state(), options.chosen));
  }
  int status = end ? end->status : 0;
  std::string said;
  if (end && !end->reason.empty() && end->status != 0) {
    said = end->reason;
    std::cerr << "vemko: " << said << "\n";
  }
  // Steps the game ended before are said: a shot among them is a picture that will not be there.
  if (headless && !headless->stopped_the_run() && headless->steps_left() > 0) {
    const std::size_t steps = headless->steps_left(), shots = headless->shots_left();
    std::cerr << "vemko: the game ended with " << steps << (steps == 1 ? " step" : " steps")
              << " of the key script left";
    if (shots > 0)
      std::cerr << " (" << shots << (shots == 1 ? " of them a shot)" : " of them shots)");
    std::cerr << ", the first \"" << *headless->first_step_left() << "\"\n";
  }
  // The outputs close now, so that what went wrong with them is said: the machine lets go of them
  // first, and nothing it does after can write into a closed one.
  machine.ports().set_observer([](const hw::PortAccess&) {});
  machine.cd_rom_extension().set_observer([](const hw::MscdexCall&) {});
  machine.audio().set_output([](std::span<const std::int16_t>) {});
  if (const auto stopped = host::run_stop(); stopped && status == 0) status = stopped->status;
  if (trace) {
    trace->close();
    say_output_failure(trace->failure(), said, status);
  }
  if (capture) {
    capture->close();
    std::string failure = capture->failure();
    // A WAV of no sound is only a header: no player has anything to play.
    if (failure.empty() && capture->frames_written() == 0) {
      std::error_code ignored;
      fs::remove(*options.audio_out, ignored);
      failure = "the audio output " + options.audio_out->string() +
                " got no sound, as no time passed (in a key script only waits let time pass); "
                "it was removed";
    }
    say_output_failure(failure, said, status);
  }
  if (video) {
    if (!video->failed()) video->frames_until(machine, machine.clock().now_s());
    say_output_failure(video->finish().value_or(""), said, status);
  }
  if (window) say_output_failure(window->recording().stop().value_or(""), said, status);
  if (recorder) {
    record_file.close();
    if (!record_file && record_failure.empty())
      record_failure =
          "cannot write the key record " + options.record->string() + ": " + std::strerror(errno);
    say_output_failure(record_failure, said, status);
  }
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
