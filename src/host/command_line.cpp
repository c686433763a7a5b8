#include "host/command_line.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>

#include "hardware/clock.h"
#include "media/printable_text.h"

namespace vemko::host {

namespace {

std::optional<double> parse_number(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<int> parse_whole_number(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> parse_time_of_day(const std::string& text) {
  if (text.find(':') == std::string::npos) {
    auto seconds = parse_number(text);
    if (!seconds || *seconds < 0 || *seconds >= hw::kSecondsPerDay) return std::nullopt;
    return seconds;
  }
  int hours = 0, minutes = 0, seconds = 0;
  char rest = 0;
  if (std::sscanf(text.c_str(), "%2d:%2d:%2d%c", &hours, &minutes, &seconds, &rest) != 3)
    return std::nullopt;
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
    return std::nullopt;
  }
  return hours * 3600.0 + minutes * 60.0 + seconds;
}

std::string usage_text() {
  return "Usage: vemko [options] [game arguments]\n"
         "Runs The Adventures of Vemko Brane Demo. Arguments that do not begin with -- go to the\n"
         "game, joined by blanks: vemko /debug starts the exploration at once.\n"
         "\n"
         "  --root DIR         the game's directory (default: here if it holds Sprite.DAT or a\n"
         "                     data/ folder of the game's, else the demo content installed or\n"
         "                     built with the program)\n"
         "  --headless         no window, no sound device; time passes only while the game waits\n"
         "  --keys FILE        take the keys from a key script (implies --headless)\n"
         "  --shots DIR        where the script's shot command writes its pictures (default: "
         "here)\n"
         "  --clock-start T    time of day at which a headless run starts: seconds or HH:MM:SS\n"
         "                     (default 12:00:00)\n"
         "  --trace FILE       write every port access to FILE\n"
         "  --record FILE      write the keys you type as a key script\n"
         "  --audio-out FILE   write the sound as a 16-bit stereo 44100 Hz WAV file\n"
         "  --audio-buffer N   the sound device's buffer in frames (default: about 10 ms)\n"
         "  --no-sound-card    no Sound Blaster, and no BLASTER in the game's environment\n"
         "  --cd IMAGE         the disc in the CD drive: a CUE sheet (default: the demo disc)\n"
         "  --no-cd-extension  no CD-ROM extension: the game ends at its first CD operation\n"
         "  --fullscreen       start full screen (Alt+Enter switches)\n"
         "  --scale N          window size: N times 320 x 240\n"
         "  --no-aspect        square pixels instead of the 4:3 picture\n"
         "  --help, --version\n"
         "\n"
         "In the window: Alt+Enter full screen, F12 screenshot (PNG in the current directory).\n"
         "A gamepad plays too, plugged in before or while the game runs: the D-pad and the left\n"
         "stick are the arrow keys (held, they repeat), A and Start are Enter, B and Back are "
         "Esc.\n";
}

ParsedCommandLine parse_command_line(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  HostOptions& o = parsed.options;
  std::vector<std::string> game_arguments;

  using ValueHandler = std::function<std::string(const std::string&)>;
  const std::map<std::string, ValueHandler> with_value = {
      {"--root",
       [&](const std::string& v) {
         o.root = v;
         return std::string();
       }},
      {"--keys",
       [&](const std::string& v) {
         o.keys = v;
         o.headless = true;
         return std::string();
       }},
      {"--shots",
       [&](const std::string& v) {
         o.shots = v;
         return std::string();
       }},
      {"--trace",
       [&](const std::string& v) {
         o.trace = v;
         return std::string();
       }},
      {"--record",
       [&](const std::string& v) {
         o.record = v;
         return std::string();
       }},
      {"--audio-out",
       [&](const std::string& v) {
         o.audio_out = v;
         return std::string();
       }},
      {"--audio-buffer",
       [&](const std::string& v) {
         auto n = parse_whole_number(v);
         if (!n || *n < 64 || *n > 16384)
           return "--audio-buffer takes a number of frames from 64 to 16384, not '" +
                  media::printable_text(v) + "'";
         o.audio_buffer_frames = *n;
         return std::string();
       }},
      {"--cd",
       [&](const std::string& v) {
         o.cd = v;
         return std::string();
       }},
      {"--clock-start",
       [&](const std::string& v) {
         auto t = parse_time_of_day(v);
         if (!t)
           return "--clock-start takes seconds or HH:MM:SS within a day, not '" +
                  media::printable_text(v) + "'";
         o.clock_start_s = *t;
         return std::string();
       }},
      {"--scale",
       [&](const std::string& v) {
         auto n = parse_whole_number(v);
         if (!n || *n < 1 || *n > 16)
           return "--scale takes a whole number from 1 to 16, not '" + media::printable_text(v) +
                  "'";
         o.scale = *n;
         return std::string();
       }},
  };
  const std::map<std::string, std::function<void()>> flags = {
      {"--headless", [&] { o.headless = true; }},
      {"--fullscreen", [&] { o.fullscreen = true; }},
      {"--no-aspect", [&] { o.aspect_4_3 = false; }},
      {"--no-sound-card", [&] { o.sound_card = false; }},
      {"--no-cd-extension", [&] { o.cd_extension = false; }},
      {"--help", [&] { o.help = true; }},
      {"--version", [&] { o.version = true; }},
  };

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.rfind("--", 0) != 0) {
      game_arguments.push_back(argument);
      continue;
    }
    if (auto flag = flags.find(argument); flag != flags.end()) {
      flag->second();
      continue;
    }
    auto option = with_value.find(argument);
    if (option == with_value.end()) {
      parsed.error = "unknown option " + media::printable_text(argument);
      return parsed;
    }
    if (i + 1 >= arguments.size()) {
      parsed.error = media::printable_text(argument) + " needs a value";
      return parsed;
    }
    if (std::string error = option->second(arguments[++i]); !error.empty()) {
      parsed.error = error;
      return parsed;
    }
  }
  if (o.record && o.headless) {
    parsed.error =
        "--record writes the keys typed in the window; it does not go with --headless or --keys";
    return parsed;
  }
  for (std::size_t i = 0; i < game_arguments.size(); ++i) {
    if (i > 0) o.command_tail += ' ';
    o.command_tail += game_arguments[i];
  }
  return parsed;
}

}  // namespace vemko::host
