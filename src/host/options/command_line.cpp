/*
 * Turns the program's arguments into a HostOptions, driven by one table, kOptions, whose rows hold
 * an option's name, its help and the function that stores its value. parse_command_line looks each
 * argument up there, passes the row's function the value and notes the name in chosen; unmatched
 * arguments that do not begin with two dashes gather into the game's command tail. The first error
 * ends the parse and comes back in the result. usage_text lays out the same table through
 * help_lines and wrapped_text, so a new row is parsed and listed without further code.
 */
#include "host/options/command_line.h"

#include <algorithm>
#include <array>

#include "hardware/clock.h"
#include "host/input/window_keys.h"
#include "host/outputs/video/video_format.h"
#include "host/text/nearest_name.h"
#include "host/text/numbers.h"
#include "media/printable_text.h"

namespace vemko::host {

namespace {

// Where --help begins an option's text, and how long its lines may grow: short of a terminal's
// 80 columns, which some terminals wrap at.
constexpr std::size_t kHelpTextColumn = 21;
constexpr std::size_t kHelpWidth = 79;

// For messages: the value is the user's own text, so it goes through printable_text before it is
// shown.
std::string quoted(const std::string& value) { return "'" + media::printable_text(value) + "'"; }

// A window key's setting: the key, or none.
template <WindowAction kAction>
std::string take_window_key(HostOptions& o, const std::string& v) {
  // The action is a template parameter because take is a plain function pointer, which has no room
  // for a captured value. A chord is stored only when it parsed without an error, so a bad key
  // leaves the earlier one in place.
  ParsedKeyChord parsed = parse_key_chord(v);
  if (!parsed.error.empty())
    return "--" + std::string(window_action_setting(kAction)) + ": " + parsed.error;
  o.window_keys[kAction] = parsed.chord;
  return {};
}

// The order of the rows is the order of --help and of the default settings file. Each name must
// begin with two dashes, since both the parser and the settings file cut two characters off it to
// get the setting's name. The lambdas must not capture, or they would no longer convert to the
// take pointer. A row that gives no InSettingsFile value may stand in the settings file.
const std::array kOptions =
    {
        CommandLineOption{
            "--root", "DIR",
            "the game's directory (default: the current directory if it holds Sprite.DAT and "
            "the data/ folders the game reads, else the demo content installed or built with "
            "the program); one that lacks files the game reads is told which",
            [](HostOptions& o, const std::string& v) {
              o.root = v;
              return std::string();
            }},
        CommandLineOption{"--headless", "",
                          "no window, no sound device; time passes only while the game waits, so a "
                          "run repeats exactly",
                          [](HostOptions& o, const std::string&) {
                            o.headless = true;
                            return std::string();
                          }},
        CommandLineOption{"--keys", "FILE", "take the keys from a key script (implies --headless)",
                          [](HostOptions& o, const std::string& v) {
                            o.keys = v;
                            // A key script takes the place of typing in the window, so this
                            // switches headless on too; that is how --record with --keys comes to
                            // be refused after the loop.
                            o.headless = true;
                            return std::string();
                          },
                          InSettingsFile::kNo},
        CommandLineOption{"--shots", "DIR",
                          "where the script's shot command writes its pictures, made when missing "
                          "(default: the current directory)",
                          [](HostOptions& o, const std::string& v) {
                            o.shots = v;
                            return std::string();
                          },
                          InSettingsFile::kYes, "."},
        CommandLineOption{
            "--clock-start", "T",
            "time of day at which a headless run starts: seconds or HH:MM:SS (default "
            "12:00:00)",
            [](HostOptions& o, const std::string& v) {
              const auto t = parse_time_of_day(v);
              if (!t)
                return "--clock-start takes seconds or HH:MM:SS within a day, not " + quoted(v);
              // clock_start_s begins at 12 * 3600.0 = 43200 seconds, the same moment as the
              // 12:00:00 shown below as the default. The two are written separately and have to
              // change together.
              o.clock_start_s = *t;
              return std::string();
            },
            InSettingsFile::kYes, "12:00:00"},
        CommandLineOption{
            "--trace", "FILE",
            "write every port access and every CD-ROM extension call to FILE, one line "
            "each",
            [](HostOptions& o, const std::string& v) {
              o.trace = v;
              return std::string();
            },
            InSettingsFile::kNo},
        CommandLineOption{"--record", "FILE",
                          "write the keys you type, with the waits between them, as a key script "
                          "(--keys replays it)",
                          [](HostOptions& o, const std::string& v) {
                            o.record = v;
                            return std::string();
                          },
                          InSettingsFile::kNo},
        CommandLineOption{"--audio-out", "FILE",
                          "write the sound as a 16-bit stereo 44100 Hz WAV file (headless: in "
                          "virtual time)",
                          [](HostOptions& o, const std::string& v) {
                            o.audio_out = v;
                            return std::string();
                          },
                          InSettingsFile::kNo},
        CommandLineOption{"--video-out", "FILE",
                          "write the picture and the sound as a video: FILE.mp4 (H.264 and AAC), "
                          "FILE.webm (VP9 and Opus) or FILE.mkv (lossless: H.264 in RGB and FLAC) "
                          "(headless: in virtual time, faster than real time)",
                          [](HostOptions& o, const std::string& v) {
                            o.video_out = v;
                            return std::string();
                          },
                          InSettingsFile::kNo},
        CommandLineOption{
            "--video-fps", "N",
            "the video's frames a second: 60 or 30 (default: the display's own, about 70)",
            [](HostOptions& o, const std::string& v) {
              const auto n = parse_whole_number(v);
              // The test for a missing number comes first, so *n is read only when there is one.
              // The choices are those in kVideoFpsChoices, but the help and the message spell out
              // 60 and 30 and have to follow that list.
              if (!n || std::find(std::begin(kVideoFpsChoices), std::end(kVideoFpsChoices), *n) ==
                            std::end(kVideoFpsChoices))
                return "--video-fps takes 60 or 30, not " + quoted(v);
              o.video_fps = *n;
              return std::string();
            }},
        CommandLineOption{
            "--audio-buffer", "N",
            "the sound device's buffer in frames, 64 to 16384 (default: about 5 ms); through "
            "SDL's pipewire driver, the graph's quantum: a power of two, 512 or more",
            [](HostOptions& o, const std::string& v) {
              const auto n = parse_whole_number(v);
              // Both ends are accepted: 64 and 16384 pass, 63 and 16385 do not. The field's own 0,
              // about 5 ms, thus cannot be asked for; it stays when no value is given.
              if (!n || *n < 64 || *n > 16384)
                return "--audio-buffer takes a number of frames from 64 to 16384, not " + quoted(v);
              o.audio_buffer_frames = *n;
              return std::string();
            }},
        CommandLineOption{"--verbose", "",
                          "say on standard error how the sound device opened: its rate, format and "
                          "buffer, and the latency that follows",
                          [](HostOptions& o, const std::string&) {
                            o.verbose = true;
                            return std::string();
                          }},
        CommandLineOption{"--volume", "N",
                          "the window's volume in per cent, 0 to 100, after the sound card's mixer "
                          "(default 100)",
                          [](HostOptions& o, const std::string& v) {
                            const auto n = parse_whole_number(v);
                            // 0 is accepted as a real volume here, unlike in scale and the audio
                            // buffer, where 0 says that nothing was chosen.
                            if (!n || *n < 0 || *n > 100)
                              return "--volume takes a whole number from 0 to 100, not " +
                                     quoted(v);
                            o.volume = *n;
                            return std::string();
                          },
                          InSettingsFile::kYes, "100"},
        CommandLineOption{"--mute", "", "start with the window's sound muted",
                          [](HostOptions& o, const std::string&) {
                            o.mute = true;
                            return std::string();
                          }},
        CommandLineOption{
            "--no-sound-card", "",
            "no Sound Blaster, and no BLASTER in the game's environment: the game then "
            "shows only its closing screen, as it does on a PC without the card",
            [](HostOptions& o, const std::string&) {
              // The option is the negative of its field: giving it clears sound_card, which starts
              // out true. In the settings file no-sound-card = true does the same, while false
              // leaves the field alone.
              o.sound_card = false;
              return std::string();
            }},
        CommandLineOption{
            "--cd", "IMAGE",
            "the disc in the CD drive: a CUE sheet whose tracks are BIN or audio files "
            "(default: the demo disc)",
            [](HostOptions& o, const std::string& v) {
              o.cd = v;
              return std::string();
            }},
        CommandLineOption{"--no-cd-extension", "",
                          "no CD-ROM extension: the game ends at its first CD operation",
                          [](HostOptions& o, const std::string&) {
                            o.cd_extension = false;
                            return std::string();
                          }},
        CommandLineOption{"--fullscreen", "", "start full screen (Alt+Enter switches)",
                          [](HostOptions& o, const std::string&) {
                            o.fullscreen = true;
                            return std::string();
                          }},
        CommandLineOption{"--scale", "N",
                          "window size: N times 320 x 240, N from 1 to 16; one larger than the "
                          "screen is brought down to the largest that fits",
                          [](HostOptions& o, const std::string& v) {
                            const auto n = parse_whole_number(v);
                            // 0 is refused because HostOptions keeps it for a window as large as
                            // the screen allows. The upper end, 16, asks for 5120 x 3840.
                            if (!n || *n < 1 || *n > 16)
                              return "--scale takes a whole number from 1 to 16, not " + quoted(v);
                            o.scale = *n;
                            return std::string();
                          }},
        CommandLineOption{"--no-aspect", "", "square pixels instead of the 4:3 picture",
                          [](HostOptions& o, const std::string&) {
                            o.aspect_4_3 = false;
                            return std::string();
                          }},
        CommandLineOption{
            "--captures", "DIR",
            "where the window's screenshots and videos go, made when missing "
            "(default: Vemko in the desktop's pictures folder, for videos in its videos "
            "folder, else ~/.local/share/vemko/captures)",
            [](HostOptions& o, const std::string& v) {
              o.captures = v;
              return std::string();
            }},
        CommandLineOption{"--key-fullscreen", "KEY",
                          "the window's key for full screen, as Alt+Enter, Ctrl+F, F10; none gives "
                          "it to the game (default Alt+Enter)",
                          take_window_key<WindowAction::kFullscreen>, InSettingsFile::kYes,
                          "Alt+Enter"},
        CommandLineOption{"--key-screenshot", "KEY",
                          "the window's key for a screenshot (default F12)",
                          take_window_key<WindowAction::kScreenshot>, InSettingsFile::kYes, "F12"},
        CommandLineOption{"--key-video", "KEY",
                          "the window's key to start and stop a video (default F11)",
                          take_window_key<WindowAction::kVideo>, InSettingsFile::kYes, "F11"},
        CommandLineOption{"--key-volume-down", "KEY",
                          "the window's key for the volume down (default KeypadMinus)",
                          take_window_key<WindowAction::kVolumeDown>, InSettingsFile::kYes,
                          "KeypadMinus"},
        CommandLineOption{
            "--key-volume-up", "KEY", "the window's key for the volume up (default KeypadPlus)",
            take_window_key<WindowAction::kVolumeUp>, InSettingsFile::kYes, "KeypadPlus"},
        CommandLineOption{"--key-mute", "KEY",
                          "the window's key to mute the sound and back (default Ctrl+M)",
                          take_window_key<WindowAction::kMute>, InSettingsFile::kYes, "Ctrl+M"},
        CommandLineOption{"--config", "FILE",
                          "read the settings from FILE instead of ~/.config/vemko/vemko.conf",
                          [](HostOptions& o, const std::string& v) {
                            // The file is not read here. parse_start_options picks the path up
                            // after a first parse, reads the file and parses the arguments again
                            // over it, so --config works at any place on the line.
                            o.config = v;
                            return std::string();
                          },
                          InSettingsFile::kNo},
        CommandLineOption{"--no-config", "", "read no settings file",
                          [](HostOptions& o, const std::string&) {
                            o.no_config = true;
                            return std::string();
                          },
                          InSettingsFile::kNo},
        CommandLineOption{"--write-config", "",
                          "write every setting with its default, commented, into the settings file "
                          "(--config's or the usual one) unless it exists, and exit",
                          [](HostOptions& o, const std::string&) {
                            o.write_config = true;
                            return std::string();
                          },
                          InSettingsFile::kNo},
        CommandLineOption{"--help",
                          "",
                          "show the options and exit",
                          [](HostOptions& o, const std::string&) {
                            // Only a flag, like --version and --write-config: the parse goes on,
                            // so a bad option further along is still reported as an error.
                            o.help = true;
                            return std::string();
                          },
                          InSettingsFile::kNo,
                          {},
                          "-h"},
        CommandLineOption{"--version",
                          "",
                          "show the version and exit",
                          [](HostOptions& o, const std::string&) {
                            o.version = true;
                            return std::string();
                          },
                          InSettingsFile::kNo,
                          {},
                          "-V"},
};

// An option's lines in --help: its name and argument, then its text from the help column on,
// wrapped at blanks.
std::string help_lines(const CommandLineOption& option) {
  std::string lines;
  std::string line = "  ";
  if (!option.short_name.empty()) line += std::string(option.short_name) + ", ";
  line += std::string(option.name);
  if (!option.argument.empty()) line += " " + std::string(option.argument);
  // At least two blanks have to remain before the help column. --no-cd-extension takes 19
  // characters with its indent, and 19 + 2 = 21 just fits; --key-fullscreen KEY takes 22, so it
  // gets a line to itself and its text starts on the next.
  if (line.size() + 2 > kHelpTextColumn) {
    lines += line + "\n";
    line.clear();
  }
  // Pads a short name up to the column, and turns the line emptied above into 21 blanks. It never
  // cuts a name, as one that reaches this point has 19 characters at most.
  line.resize(kHelpTextColumn, ' ');
  return lines + wrapped_text(line, std::string(kHelpTextColumn, ' '), option.help, kHelpWidth);
}

}  // namespace

// A view of the table, not a copy. The table has static storage, so pointers and string views
// taken from it may be kept until the program ends.
std::span<const CommandLineOption> command_line_options() { return kOptions; }

// Puts as many words on a line as fit before starting the next. An empty text still gives one
// line, holding first alone.
std::string wrapped_text(std::string first, std::string_view indent, std::string_view text,
                         std::size_t width) {
  std::string lines;
  std::string line = std::move(first);
  // False while the line holds only first or indent. These bring their own blanks, so the word
  // that follows is joined without another.
  bool line_has_words = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    // For the last word blank is npos, which substr takes as up to the end.
    const std::string_view word = rest.substr(0, blank);
    // The last word needs its own case: npos + 1 wraps round to 0, so substr would return the same
    // rest again and the loop would not end.
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    // The 1 is the blank before the word. At width 79 a line of 70 characters takes a word of 8,
    // as 70 + 1 + 8 = 79, but not one of 9. Words are not cut: one that is too wide even after the
    // indent stays whole on its line, as breaking before it would only leave a line without words.
    if (line_has_words && line.size() + 1 + word.size() > width) {
      lines += line + "\n";
      line.assign(indent);
      line_has_words = false;
    }
    if (line_has_words) line += ' ';
    line += word;
    line_has_words = true;
  }
  return lines + line + "\n";
}

std::optional<double> parse_time_of_day(const std::string& text) {
  // A colon decides the form, so the text 43200 and the text 12:00:00 name the same time by
  // different paths.
  if (text.find(':') == std::string::npos) {
    auto seconds = parse_number(text);
    // The end of the range is open: 0 is a time of day, but kSecondsPerDay already belongs to the
    // next day.
    if (!seconds || *seconds < 0 || *seconds >= hw::kSecondsPerDay) return std::nullopt;
    return seconds;
  }
  // HH:MM:SS, each part one or two digits.
  std::vector<std::string_view> parts;
  std::string_view rest = text;
  // The way out is the break after the push, so what follows the last colon is kept as a part too.
  // 7:05:09 gives 7, 05 and 09, and a text that ends in a colon gives an empty last part.
  for (std::size_t colon = rest.find(':');; colon = rest.find(':')) {
    parts.push_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  // 12:30 has two parts and is refused, rather than read as either hours and minutes or minutes
  // and seconds.
  if (parts.size() != 3) return std::nullopt;
  int values[3] = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto value = parse_whole_number(parts[i]);
    // The length is tested apart from the value, to keep out texts like 007 that would be in range
    // as numbers.
    if (parts[i].size() > 2 || !value) return std::nullopt;
    values[i] = *value;
  }
  const auto [hours, minutes, seconds] = values;
  // Two characters leave room for a sign, as in -1, hence the lower bounds. The last time accepted
  // is 23:59:59.
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
    return std::nullopt;
  }
  // The factors are doubles, so the sum is one as well: 7:05:09 gives 25200 + 300 + 9 = 25509
  // seconds.
  return hours * 3600.0 + minutes * 60.0 + seconds;
}

// The options' lines come from the table, but the text before and after them is broken into lines
// by hand. It repeats the default keys and the options barred from the settings file, so a change
// to those in the table needs one here too.
std::string usage_text() {
  std::string text =
      "Usage: vemko [options] [game arguments]\n"
      "Runs The Adventures of Vemko Brane Demo. Arguments other than the options below\n"
      "go to the game, joined by blanks: vemko /debug starts the exploration at once.\n"
      "\n";
  for (const CommandLineOption& option : kOptions) text += help_lines(option);
  text +=
      "\n"
      "In the window: Alt+Enter full screen, F12 screenshot (PNG), F11 starts and\n"
      "stops a video (MP4), the keypad's - and + the volume, Ctrl+M mute; the key-\n"
      "settings choose other keys. A gamepad plays too, plugged in before or while\n"
      "the game runs: the D-pad and the left stick are the arrow keys (held, they\n"
      "repeat), A and Start are Enter, B and Back are Esc.\n"
      "\n"
      "Settings: ~/.config/vemko/vemko.conf ($XDG_CONFIG_HOME/vemko/vemko.conf), read\n"
      "before the command line, which wins: one name = value a line, the name an\n"
      "option's without its dashes (scale = 3, fullscreen = true), # for comments.\n"
      "--keys, --record, --trace, --audio-out and --video-out are one run's: not in\n"
      "the file.\n";
  return text;
}

std::string bad_command_line_text(const std::string& error) {
  return "vemko: " + error + "\nTry 'vemko --help' for more information.\n";
}

// Writes over the options passed in, so an option given twice keeps its last value, and the
// arguments win over settings read before. After an error the options hold what was taken up to
// that point, and the game's arguments have not yet been joined into command_tail.
ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments,
                                     HostOptions options) {
  ParsedCommandLine parsed{std::move(options), {}};
  HostOptions& o = parsed.options;
  std::vector<std::string> game_arguments;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const auto option =
        std::find_if(kOptions.begin(), kOptions.end(), [&](const CommandLineOption& known) {
          // Names must match in full, so --scale=3 finds no row and ends as an unknown option.
          // Rows without a short form hold an empty short_name; without the test for that, an
          // empty argument would match the first of them, --root.
          return known.name == argument ||
                 (!known.short_name.empty() && known.short_name == argument);
        });
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the argument begins with two dashes. One dash is not enough: -x goes to the game just as
    // /debug does, while -h and -V have already been found in the table.
    if (option == kOptions.end() && argument.rfind("--", 0) != 0) {
      game_arguments.push_back(argument);
      continue;
    }
    if (option == kOptions.end()) {
      parsed.error = "unknown option " + media::printable_text(argument);
      std::vector<std::string_view> names;
      for (const CommandLineOption& known : kOptions) names.push_back(known.name);
      // The hint is added only when nearest_name finds a name; otherwise the message stops after
      // the unknown option.
      if (const auto near = nearest_name(argument, names))
        parsed.error += " (did you mean " + std::string(*near) + "?)";
      return parsed;
    }
    // Stays empty for a flag, whose take function ignores it.
    std::string value;
    if (!option->argument.empty()) {
      // Only the end of the line counts as a missing value. The next argument is taken whatever it
      // looks like, so --root --mute names a directory called --mute.
      if (i + 1 >= arguments.size()) {
        parsed.error = media::printable_text(argument) + " needs a value";
        return parsed;
      }
      // The increment steps over the value, so that the loop does not go on to read it as an
      // option or a game argument.
      value = arguments[++i];
    }
    if (std::string error = option->take(o, value); !error.empty()) {
      parsed.error = error;
      return parsed;
    }
    // Comes after take, so a refused value leaves no mark. The name is the table's, not the one
    // typed: -h is noted as help, in the same form as the settings file's names.
    o.chosen.insert(std::string(option->name.substr(2)));
  }
  // Tested after the loop because the options may come in either order. A headless set in the
  // options passed in, as by the settings file, counts as well.
  if (o.record && o.headless) {
    parsed.error =
        "--record writes the keys typed in the window; it does not go with --headless or --keys";
    return parsed;
  }
  // The blank goes between arguments, with none in front of the first. One that contains blanks
  // itself is not marked off, so in the tail it looks like several.
  for (std::size_t i = 0; i < game_arguments.size(); ++i) {
    if (i > 0) o.command_tail += ' ';
    o.command_tail += game_arguments[i];
  }
  return parsed;
}

}  // namespace vemko::host
