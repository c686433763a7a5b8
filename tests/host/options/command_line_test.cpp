/*
 * Pins how a list of arguments, without the program's name, turns into HostOptions, a tail for the
 * game and an error text that is empty on success. The first tests feed parse_command_line literal
 * lists. The later ones walk the table from command_line_options() and hold the parser and
 * usage_text() to it, so a new row there is checked without a new test. README.md must in turn
 * quote usage_text() to the byte.
 */
#include "host/options/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace vemko::host {
namespace {

TEST(CommandLineTest, HostOptionsAndTheGamesTail) {
  // The game's words stand between the host's options on purpose: /debug and x are picked out in
  // order and joined by one blank.
  const auto parsed =
      parse_command_line({"--headless", "--audio-out", "a.wav", "/debug", "--cd", "disc.cue", "x",
                          "--no-cd-extension", "--audio-buffer", "512", "--no-sound-card"});
  ASSERT_EQ(parsed.error, "");
  const HostOptions& o = parsed.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.audio_out, std::filesystem::path("a.wav"));
  EXPECT_EQ(o.cd, std::filesystem::path("disc.cue"));
  EXPECT_FALSE(o.cd_extension);
  EXPECT_FALSE(o.sound_card);
  EXPECT_EQ(o.audio_buffer_frames, 512);
  EXPECT_EQ(o.command_tail, "/debug x");
}

TEST(CommandLineTest, BadCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  // A control byte in a quoted value comes out as visible text: a newline as a backslash and n,
  // the escape byte as \x1B with a capital hex digit. 1e400 is past the range of a double, which
  // ends near 1.8e308, and is refused like inf.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--cd"}, "--cd needs a value"},
      {{"--audio-buffer", "10"}, "--audio-buffer takes a number of frames from 64 to 16384"},
      {{"--audio-buffer", "many"}, "--audio-buffer takes"},
      {{"--keys", "k", "--record", "r"}, "--record writes the keys typed in the window"},
      // What the line quotes cannot end it or reach the terminal as a control sequence.
      {{"--bo\ngus"}, "unknown option --bo\\ngus"},
      {{"--sca\rle"}, "unknown option --sca\\rle"},
      {{"--scale", "2\x1b[2J"}, "not '2\\x1B[2J'"},
      {{"--clock-start", "1\n2"}, "not '1\\n2'"},
      {{"--audio-buffer", "\t9"}, "not '\\t9'"},
      // A time or a size that would never come is refused, not waited for.
      {{"--clock-start", "nan"}, "--clock-start takes seconds or HH:MM:SS within a day, not 'nan'"},
      {{"--clock-start", "inf"}, "--clock-start takes seconds or HH:MM:SS within a day, not 'inf'"},
      {{"--clock-start", "1e400"}, "not '1e400'"},
      {{"--audio-buffer", "nan"},
       "--audio-buffer takes a number of frames from 64 to 16384, not 'nan'"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_command_line(c.arguments);
    // A list that parses has an empty error, in which no row's text can be found, so a wrongly
    // accepted line fails here too.
    EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
  }
}

// -h and -V as GNU programs take them; other arguments of one dash stay the game's.
TEST(CommandLineTest, TheShortHelpAndVersionAreTheLongOnes) {
  EXPECT_TRUE(parse_command_line({"-h"}).options.help);
  EXPECT_TRUE(parse_command_line({"-V"}).options.version);
  // These differ from -V and -h by case alone, so matching the short names without regard to case
  // would take them from the game.
  const auto game = parse_command_line({"-v", "-H", "/debug"});
  EXPECT_EQ(game.error, "");
  EXPECT_FALSE(game.options.help || game.options.version);
  EXPECT_EQ(game.options.command_tail, "-v -H /debug");
}

// A mistyped option gets the nearest one; the lines say where the options are, not all of them.
TEST(CommandLineTest, AnUnknownOptionSaysTheNearestAndWhereTheHelpIs) {
  const struct {
    const char* typed;
    const char* says;
  } cases[] = {
      {"--sclae", "unknown option --sclae (did you mean --scale?)"},
      {"--fulscreen", "unknown option --fulscreen (did you mean --fullscreen?)"},
      {"--volum", "unknown option --volum (did you mean --volume?)"},
      {"--frobnicate", "unknown option --frobnicate"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_command_line({c.typed});
    // Searching backwards from position 0 can match at the start only, so this asks whether the
    // error begins with the text.
    EXPECT_EQ(parsed.error.rfind(c.says, 0), 0u) << parsed.error;
    const std::string lines = bad_command_line_text(parsed.error);
    EXPECT_EQ(lines, "vemko: " + parsed.error + "\nTry 'vemko --help' for more information.\n");
  }
  // The table compares beginnings, so a suggestion added after --frobnicate would pass there; the
  // whole text shows that a name near to nothing gets none.
  EXPECT_EQ(parse_command_line({"--frobnicate"}).error, "unknown option --frobnicate");
}

// The volume is a per cent and mute a flag; the window's keys are keys or none.
TEST(CommandLineTest, TheVolumeAndTheWindowsKeys) {
  // In ALT++ the first + joins and the second is the key itself.
  const auto parsed = parse_command_line({"--volume", "35", "--mute", "--key-screenshot", "none",
                                          "--key-fullscreen", "ctrl+shift+f", "--key-mute", "alt+M",
                                          "--key-volume-up", "ALT++"});
  ASSERT_EQ(parsed.error, "");
  const HostOptions& o = parsed.options;
  EXPECT_EQ(o.volume, 35);
  EXPECT_TRUE(o.mute);
  EXPECT_EQ(o.window_keys[WindowAction::kScreenshot], std::nullopt);
  // The three flags are Ctrl, Alt and Shift in that order. Modifiers are read in either case and a
  // letter is kept small: alt+M becomes m with the middle flag set.
  EXPECT_EQ(o.window_keys[WindowAction::kFullscreen], (KeyChord{"f", true, false, true}));
  EXPECT_EQ(o.window_keys[WindowAction::kMute], (KeyChord{"m", false, true, false}));
  EXPECT_EQ(o.window_keys[WindowAction::kVolumeUp], (KeyChord{"+", false, true, false}));
  EXPECT_EQ(o.window_keys[WindowAction::kVideo], (KeyChord{"F11"}));

  const HostOptions defaults;
  EXPECT_EQ(defaults.volume, 100);
  EXPECT_FALSE(defaults.mute);
  EXPECT_EQ(defaults.window_keys, default_window_keys());

  // A value may begin with a dash: -1 is taken as the volume and then refused for its range, not
  // read as an option.
  const struct {
    std::vector<std::string> arguments;
    const char* says;
  } bad[] = {
      {{"--volume", "101"}, "--volume takes a whole number from 0 to 100, not '101'"},
      {{"--volume", "-1"}, "--volume takes a whole number from 0 to 100, not '-1'"},
      {{"--volume", "loud"}, "not 'loud'"},
      {{"--key-video", "F13"}, "--key-video: unknown key 'F13' (did you mean F1"},
      {{"--key-video", "Ctl+F1"},
       "--key-video: unknown modifier 'Ctl' in 'Ctl+F1' (did you "
       "mean Ctrl?)"},
      {{"--key-mute", "entr"}, "--key-mute: unknown key 'entr' (did you mean Enter?)"},
      {{"--key-mute", "Ctrl+"}, "--key-mute: 'Ctrl+' names no key"},
      {{"--key-mute", "Hyper+Q"}, "(the modifiers: Ctrl Alt Shift)"},
  };
  for (const auto& c : bad) {
    const auto result = parse_command_line(c.arguments);
    EXPECT_NE(result.error.find(c.says), std::string::npos) << result.error;
  }
}

TEST(CommandLineTest, TimesOfDayAreSecondsOrHoursMinutesAndSecondsWithinADay) {
  struct Case {
    std::string text;
    std::optional<double> seconds;
  };
  // The day is half open: 86399.5 is in, 86400 is out. The clock form adds up hours, minutes and
  // seconds, so 1:2:3 is 3600 + 120 + 3 = 3723, and each part has one or two digits, with no sign,
  // blank or fraction.
  const Case cases[] = {
      {"0", 0},
      {"43200", 43200},
      {"86399.5", 86399.5},
      {"1e3", 1000},
      {"00:00:00", 0},
      {"23:59:59", 86399},
      {"23:59:50", 86390},
      {"1:2:3", 3723},
      {"09:05:00", 32700},
      {"86400", std::nullopt},
      {"-1", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"-inf", std::nullopt},
      {"1e400", std::nullopt},
      {"", std::nullopt},
      {" 12", std::nullopt},
      {"24:00:00", std::nullopt},
      {"12:60:00", std::nullopt},
      {"12:00:60", std::nullopt},
      {"-1:00:00", std::nullopt},
      {"12:00", std::nullopt},
      {"12:00:00:00", std::nullopt},
      {"123:00:00", std::nullopt},
      {"12:000:00", std::nullopt},
      {"12:00:00 ", std::nullopt},
      {" 12:00:00", std::nullopt},
      {"+1:00:00", std::nullopt},
      {"1::00", std::nullopt},
      {"::", std::nullopt},
      {"12:0a:00", std::nullopt},
      {"12.5:00:00", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_time_of_day(c.text), c.seconds) << '"' << c.text << '"';
}

// The help with each option's continuation lines joined to it: one line an option.
std::string help_one_line_an_option() {
  std::istringstream help(usage_text());
  std::string joined;
  for (std::string line; std::getline(help, line);) {
    // A line of blanks alone gives npos, which is not 21, so it stays a line of its own.
    const auto text = line.find_first_not_of(' ');
    if (text == 21 && !joined.empty()) {
      // Each pass leaves joined ending in a newline; turning that one into a blank is what joins
      // the two lines, hence the check that there is one.
      joined.back() = ' ';
      joined += line.substr(text);
    } else {
      joined += line;
    }
    joined += '\n';
  }
  return joined;
}

TEST(CommandLineTest, TheHelpListsEveryOptionWithItsWholeText) {
  const std::string help = help_one_line_an_option();
  std::set<std::string_view> names;
  for (const CommandLineOption& option : command_line_options()) {
    EXPECT_TRUE(names.insert(option.name).second) << option.name << " is listed twice";
    std::string heading = "  ";
    if (!option.short_name.empty()) heading += std::string(option.short_name) + ", ";
    heading += std::string(option.name);
    if (!option.argument.empty()) heading += " " + std::string(option.argument);
    // A heading too long for the help column has its text on the lines below.
    if (heading.size() + 2 > 21)
      heading += ' ';
    else
      heading.resize(21, ' ');
    // The newlines on both sides make the match a whole line, so help text that is cut short or
    // runs on is caught.
    EXPECT_NE(help.find("\n" + heading + std::string(option.help) + "\n"), std::string::npos)
        << option.name << ":\n"
        << help;
  }
  std::istringstream lines(usage_text());
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(CommandLineTest, AnOptionTakesTheNextArgumentExactlyWhenItNamesOne) {
  for (const CommandLineOption& option : command_line_options()) {
    const std::string name(option.name);
    if (option.argument.empty()) {
      const auto parsed = parse_command_line({name, "tail"});
      EXPECT_EQ(parsed.error, "") << name;
      EXPECT_EQ(parsed.options.command_tail, "tail") << name;
    } else {
      EXPECT_EQ(parse_command_line({name}).error, name + " needs a value");
    }
  }
}

TEST(CommandLineTest, TheReadmeQuotesTheHelp) {
  std::ifstream file(std::string(VEMKO_SOURCE_DIR) + "/README.md");
  const std::string readme(std::istreambuf_iterator<char>(file), {});
  const std::string fence = "```\n";
  const std::size_t start = readme.find(fence + "Usage: vemko ");
  ASSERT_NE(start, std::string::npos) << "README.md quotes no --help";
  const std::size_t end = readme.find("\n" + fence, start + fence.size());
  ASSERT_NE(end, std::string::npos);
  // The opening fence is skipped and end + 1 keeps the last line's newline, since usage_text()
  // ends in one.
  EXPECT_EQ(readme.substr(start + fence.size(), end + 1 - (start + fence.size())), usage_text());
}

}  // namespace
}  // namespace vemko::host
