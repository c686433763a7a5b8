#pragma once
// The program's command line: host options begin with "--"; everything else is the game's own
// command tail, the arguments joined by single blanks.

#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/input/window_keys.h"

namespace vemko::host {

struct HostOptions {
  std::optional<std::filesystem::path> root;
  bool headless = false;
  std::optional<std::filesystem::path> keys;
  std::filesystem::path shots = ".";
  double clock_start_s = 12 * 3600.0;
  std::optional<std::filesystem::path> trace;
  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> audio_out;  // the sound as a WAV file
  std::optional<std::filesystem::path> video_out;  // the picture and the sound as a video
  int video_fps = 0;                               // 0: the display's own rate
  int audio_buffer_frames = 0;                     // 0: about 5 ms
  bool verbose = false;                            // one line on the sound device as opened
  bool sound_card = true;
  std::optional<std::filesystem::path> cd;  // the disc: a CUE sheet; default the demo disc
  bool cd_extension = true;
  bool fullscreen = false;
  int scale = 0;  // 0: as large as the screen allows
  bool aspect_4_3 = true;
  std::optional<std::filesystem::path>
      captures;  // F12's folder; default host/options/captures_folder.h
  // The window's sound: its volume in per cent, applied after the card's mixer, and whether it
  // starts muted.
  int volume = 100;
  bool mute = false;
  WindowKeys window_keys =
      default_window_keys();                    // the window's own keys, host/input/window_keys.h
  std::optional<std::filesystem::path> config;  // the settings file to read instead of the usual
  bool no_config = false;                       // read no settings file
  bool write_config = false;                    // write a settings file of the defaults
  bool help = false;
  bool version = false;
  std::string command_tail;
  // The options the settings file or the command line set, by name without dashes ("scale").
  std::set<std::string> chosen;
};

struct ParsedCommandLine {
  HostOptions options;
  std::string error;  // empty when the command line is good
};

// Whether an option may be a line of the settings file (host/options/settings_file.h).
enum class InSettingsFile { kYes, kNo };

// One host option: what --help (and the manual, made from the same table) says of it, and how
// its value is read.
struct CommandLineOption {
  std::string_view name;      // "--root"
  std::string_view argument;  // what --help calls the value ("DIR"); empty: the option takes none
  std::string_view help;      // what it does, in lower case and without a full stop
  // Takes the value (empty when the option takes none) into the options; the reason when the
  // value is bad, empty when it is good.
  std::string (*take)(HostOptions& options, const std::string& value);
  InSettingsFile in_settings_file = InSettingsFile::kYes;
  // The value a settings file of the defaults shows; empty when the program chooses it. A flag's
  // default is always false.
  std::string_view default_value = {};
  // The one-letter form GNU programs also take ("-h"); empty when there is none.
  std::string_view short_name = {};
};

// The host options, in the order --help lists them.
std::span<const CommandLineOption> command_line_options();

// Reads the arguments after the program name, over `options` (the settings file's, or the
// defaults).
ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments,
                                     HostOptions options = {});

// A time of day given as seconds or HH:MM:SS; nothing when it is neither or not within a day.
std::optional<double> parse_time_of_day(const std::string& text);

// `text` wrapped at blanks into lines of at most `width` characters: the first begins with
// `first`, the others with `indent`; each line ends in a line feed.
std::string wrapped_text(std::string first, std::string_view indent, std::string_view text,
                         std::size_t width);

// The usage text for --help.
std::string usage_text();

// The lines for a bad command line: the reason, then where to find the options.
std::string bad_command_line_text(const std::string& error);

}  // namespace vemko::host
