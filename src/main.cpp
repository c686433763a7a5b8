// The program: reads the command line, builds the machine and its host, and runs the game on it.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "hardware/machine.h"
#include "host/command_line.h"
#include "host/game_environment.h"
#include "host/headless_host.h"
#include "host/key_recorder.h"
#include "host/key_script.h"
#include "host/sdl_host.h"
#include "host/trace_writer.h"
#include "host/wav_capture.h"
#include "media/cue_sheet.h"
#include "platform/dos_upper.h"
#include "platform/program_end.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace vemko;

// The entry of `dir` whose name is `dos_name` in DOS's capitals, if there is one.
std::optional<fs::directory_entry> dos_entry(const fs::path& dir, const std::string& dos_name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    for (auto& c : name) c = platform::dos_upper(c);
    if (name == dos_name) return entry;
  }
  return std::nullopt;
}

// A directory the game can run from: it holds the tile sheet, or a data folder with one of the
// game's own folders in it. A home folder's "data" alone is not a game.
bool holds_game(const fs::path& dir) {
  if (const auto sheet = dos_entry(dir, "SPRITE.DAT"); sheet && sheet->is_regular_file())
    return true;
  const auto data = dos_entry(dir, "DATA");
  if (!data || !data->is_directory()) return false;
  for (const char* folder : {"IMAGES", "MENUS", "MAPS", "SPR", "WAVS"}) {
    if (const auto found = dos_entry(data->path(), folder); found && found->is_directory())
      return true;
  }
  return false;
}

// A part of the installed demo, found from where the program itself lies (PREFIX/bin to its
// data folder), so a package, a DESTDIR staging tree or a moved prefix each find their own copy.
// Empty when the program cannot tell where it is.
fs::path installed(const fs::path& part) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return self.parent_path() / VEMKO_DATA_FROM_BIN / part;
}

fs::path game_root(const host::HostOptions& options) {
  if (options.root) return *options.root;
  const fs::path here = fs::current_path();
  if (holds_game(here)) return here;
  for (const fs::path& demo : {installed("game"), fs::path(VEMKO_DEMO_ROOT)})
    if (!demo.empty() && fs::is_directory(demo)) return demo;
  return here;
}

// The disc in the drive: the one given, else the demo disc installed or built with the program.
std::optional<fs::path> disc_image(const host::HostOptions& options) {
  if (options.cd) return *options.cd;
  for (const fs::path& disc : {installed("disc/vemko.cue"), fs::path(VEMKO_DEMO_DISC)})
    if (!disc.empty() && fs::is_regular_file(disc)) return disc;
  return std::nullopt;
}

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

int run(const host::HostOptions& options) {
  const fs::path root = game_root(options);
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

  std::unique_ptr<hw::Clock> clock;
  if (options.headless) {
    clock = std::make_unique<hw::VirtualClock>(options.clock_start_s);
  } else {
    clock = std::make_unique<hw::SystemClock>();
  }
  hw::Machine machine(*clock, hw::MachineConfig{options.sound_card, options.cd_extension});
  if (const auto disc_path = disc_image(options)) {
    auto opened = media::open_disc_image(*disc_path);
    // A disc that cannot be read leaves the drive empty; the game goes on without music.
    if (!opened.disc) std::cerr << "vemko: " << opened.error << "\n";
    machine.cd_drive().insert(std::move(opened.disc));
  }

  std::unique_ptr<host::WavCapture> capture;
  if (options.audio_out) {
    std::string error;
    capture = host::WavCapture::open(*options.audio_out, error);
    if (!capture) {
      std::cerr << "vemko: " << error << "\n";
      return 2;
    }
  }

  std::ofstream record_file;
  std::optional<host::KeyRecorder> recorder;
  if (options.record) {
    record_file.open(*options.record, std::ios::out | std::ios::trunc);
    if (!record_file) {
      std::cerr << "vemko: cannot write the key record " << options.record->string() << "\n";
      return 1;
    }
    recorder.emplace(record_file);
  }

  std::unique_ptr<host::TraceWriter> trace;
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
    host = std::make_unique<host::HeadlessHost>(machine, std::move(*script), options.shots);
  } else {
    host::SdlHostOptions window_options;
    window_options.fullscreen = options.fullscreen;
    window_options.scale = options.scale;
    window_options.aspect_4_3 = options.aspect_4_3;
    if (options.audio_buffer_frames > 0)
      window_options.audio_buffer_frames = options.audio_buffer_frames;
    window_options.verbose = options.verbose;
    std::string error;
    auto sdl = host::SdlHost::create(machine, window_options, error);
    if (!sdl) {
      std::cerr << "vemko: " << error << "\n";
      return 1;
    }
    window = sdl.get();
    host = std::move(sdl);
  }
  if (window || capture) {
    machine.audio().set_output([window, &capture](std::span<const std::int16_t> stereo) {
      if (host::SdlAudio* audio = window ? window->audio() : nullptr) audio->push(stereo);
      if (capture) capture->write(stereo);
    });
  }

  platform::Platform platform(
      machine, *host,
      {root, host::game_environment(host_environment(), options.sound_card), options.command_tail});
  if (recorder) {
    // Only the keys the program read: a replay gives every key of its script to the program.
    platform.keyboard().set_read_observer([&recorder, &machine](const platform::KeyRead& key) {
      recorder->record({key.character, key.scan_code}, machine.clock().now_s());
    });
  }
  Game game(platform);
  try {
    ProgramEntry(game);
  } catch (const platform::ProgramEnd& end) {
    if (!end.reason.empty() && end.status != 0) std::cerr << "vemko: " << end.reason << "\n";
    return end.status;
  }
  return 0;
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
  return run(parsed.options);
}
