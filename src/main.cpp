// The desktop's program: reads the command line, finds the game's folder and its disc, opens the
// outputs it asks for (--trace, --record, --audio-out), makes the window or the headless host, and
// has the run builder (run/game_run.h) play the game on them.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/game_environment.h"
#include "host/headless_host.h"
#include "host/key_recorder.h"
#include "host/key_script.h"
#include "host/sdl_host.h"
#include "host/shot_folder.h"
#include "host/trace_writer.h"
#include "host/video_format.h"
#include "host/video_recorder.h"
#include "host/wav_capture.h"
#include "media/cue_sheet.h"
#include "run/game_folder.h"
#include "run/game_run.h"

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

int run_game(const host::HostOptions& options) {
  const std::vector<fs::path> demos = run::demo_folders();
  const fs::path root = run::game_root(options.root, demos);
  if (!fs::is_directory(root)) {
    std::cerr << "vemko: the game directory " << root << " does not exist\n";
    return 2;
  }

  std::unique_ptr<host::KeyScript> script;
  if (options.headless) {
    std::error_code ec;
    fs::create_directories(options.shots, ec);
    if (!fs::is_directory(options.shots)) {
      std::cerr << "vemko: cannot make the shots folder " << options.shots << "\n";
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
  if (const auto disc_path = run::disc_image(options.cd, demos)) {
    if (const auto error = game_run.insert_disc(media::open_disc_image(*disc_path)))
      std::cerr << "vemko: " << *error << "\n";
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
  }

  if (options.trace) {
    trace = std::make_unique<host::TraceWriter>(*options.trace);
    if (!trace->ok()) {
      std::cerr << "vemko: cannot write the trace file " << *options.trace << "\n";
      return 2;
    }
    machine.ports().set_observer([&trace](const hw::PortAccess& access) { trace->port(access); });
    machine.cd_rom_extension().set_observer(
        [&trace](const hw::MscdexCall& call) { trace->mscdex(call); });
  }

  std::unique_ptr<host::Host> host;
  host::SdlHost* window = nullptr;
  if (options.headless) {
    auto headless = std::make_unique<host::HeadlessHost>(
        machine, std::move(*script), std::make_unique<host::ShotFolder>(options.shots));
    if (video)
      headless->set_before_advance(
          [&video, &machine](double t) { video->frames_until(machine, t); });
    host = std::move(headless);
  } else {
    host::SdlHostOptions window_options;
    window_options.fullscreen = options.fullscreen;
    window_options.scale = options.scale;
    window_options.aspect_4_3 = options.aspect_4_3;
    window_options.video_fps = options.video_fps;
    if (options.audio_buffer_frames > 0)
      window_options.audio_buffer_frames = options.audio_buffer_frames;
    std::string error;
    auto sdl = host::SdlHost::create(machine, window_options, error);
    if (!sdl) {
      std::cerr << "vemko: " << error << "\n";
      return 1;
    }
    window = sdl.get();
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
      if (capture) capture->write(stereo);
      if (video) video->audio(stereo);
      if (window) window->recording().audio(stereo);
    });
  }

  game_run.start(
      std::move(host),
      {root, host::game_environment(host_environment(), options.sound_card), options.command_tail});
  if (recorder) {
    // Only the keys the program read: a replay gives every key of its script to the program.
    game_run.platform().keyboard().set_read_observer(
        [&recorder, &machine](const platform::KeyRead& key) {
          recorder->record({key.character, key.scan_code}, machine.clock().now_s());
        });
  }
  const auto end = game_run.play();
  std::optional<std::string> video_error;
  if (window) video_error = window->recording().stop();
  int status = end ? end->status : 0;
  if (end && !end->reason.empty() && end->status != 0)
    std::cerr << "vemko: " << end->reason << "\n";
  if (video) {
    video->frames_until(machine, machine.clock().now_s());
    video_error = video->finish();
  }
  if (video_error) {
    std::cerr << "vemko: " << *video_error << "\n";
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto parsed = host::parse_command_line(arguments);
  if (!parsed.error.empty()) {
    std::cerr << "vemko: " << parsed.error << "\n\n" << host::usage_text();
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
  return run_game(parsed.options);
}
