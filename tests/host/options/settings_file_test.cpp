/*
 * Checks how settings become HostOptions and how the file of defaults is made. take_settings reads
 * name = value text into options and returns an error that is empty on success;
 * parse_start_options lays the command line over the file it picks; write_default_settings writes
 * a file whose settings are commented out. The set named chosen ties them together: it holds the
 * names that were given, which tells a value set to its default from one left alone. Tests that
 * write files do so in a TempDir of their own.
 */
#include "host/options/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/text/name_value_text.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vemko::host {
namespace {

namespace fs = std::filesystem;

HostOptions settings_of(const std::string& text) {
  HostOptions options;
  const std::string error = take_settings(text, "vemko.conf", options);
  // An ASSERT returns without a value and would not compile in a function with a result, so a bad
  // text is reported here and the options go back to the caller all the same.
  EXPECT_EQ(error, "") << text;
  return options;
}

// The README's example is a settings file a player may copy as it is: every line good, and the
// game still played (without the sound card the game shows only its closing screen).
TEST(SettingsFileTest, TheReadmesExampleIsGoodAndKeepsTheGamePlaying) {
  const std::string readme = testing::read_file(std::string(VEMKO_SOURCE_DIR) + "/README.md");
  // The newlines on both sides keep out a deeper heading, such as ### Settings, and a longer
  // title.
  const std::size_t section = readme.find("\n## Settings\n");
  ASSERT_NE(section, std::string::npos);
  // Searching from the section on passes over code blocks earlier in the README; 4 is the length
  // of the opening fence with its newline.
  const std::size_t start = readme.find("```\n", section);
  const std::size_t end = readme.find("\n```", start + 4);
  ASSERT_NE(end, std::string::npos);
  const std::string example = readme.substr(start + 4, end + 1 - (start + 4));
  HostOptions options;
  EXPECT_EQ(take_settings(example, "README.md", options), "") << example;
  EXPECT_TRUE(options.sound_card) << example;
  EXPECT_TRUE(options.cd_extension) << example;
  // An example that is empty or all comments would pass the checks above; at least four settings
  // must really be given.
  EXPECT_GT(options.chosen.size(), 3u) << example;
}

TEST(SettingsFileTest, EachKindOfValueIsTakenAsTheOptionTakesIt) {
  struct Case {
    const char* text;
    bool (*holds)(const HostOptions&);
  };
  // 08:30:00 is 8 * 3600 + 30 * 60 = 30600 seconds. In the no- settings true turns the field off
  // and false leaves it on. The carriage return after the cd line goes with the blanks around the
  // value, so it does not become part of the path.
  const Case cases[] = {
      // Flags: true sets, false leaves, and a later line replaces an earlier one.
      {"fullscreen = true", [](const HostOptions& o) { return o.fullscreen; }},
      {"fullscreen = false", [](const HostOptions& o) { return !o.fullscreen; }},
      {"fullscreen = true\nfullscreen = false", [](const HostOptions& o) { return !o.fullscreen; }},
      {"no-sound-card = true", [](const HostOptions& o) { return !o.sound_card; }},
      {"no-sound-card = false", [](const HostOptions& o) { return o.sound_card; }},
      {"no-aspect=true", [](const HostOptions& o) { return !o.aspect_4_3; }},
      {"headless = true", [](const HostOptions& o) { return o.headless; }},
      // Numbers.
      {"scale = 3", [](const HostOptions& o) { return o.scale == 3; }},
      {"scale = 3\nscale = 5", [](const HostOptions& o) { return o.scale == 5; }},
      {"audio-buffer = 2048", [](const HostOptions& o) { return o.audio_buffer_frames == 2048; }},
      // A time of day, either way the option reads one.
      {"clock-start = 08:30:00", [](const HostOptions& o) { return o.clock_start_s == 30600; }},
      {"clock-start = 90", [](const HostOptions& o) { return o.clock_start_s == 90; }},
      // Paths: blanks within stay, blanks around go; a '#' within is the path's own.
      {"root = /home/me/My Games/vemko  ",
       [](const HostOptions& o) { return o.root == fs::path("/home/me/My Games/vemko"); }},
      {"\tcd\t=\t/discs/Disc #2.cue\r",
       [](const HostOptions& o) { return o.cd == fs::path("/discs/Disc #2.cue"); }},
      {"captures = Screen shots",
       [](const HostOptions& o) { return o.captures == "Screen shots"; }},
      {"shots = a b", [](const HostOptions& o) { return o.shots == "a b"; }},
      // An empty value is the program's default; comments and blank lines are nothing.
      {"scale =", [](const HostOptions& o) { return o.scale == 0 && o.chosen.empty(); }},
      {"# scale = 3\n\n   # fullscreen = true\n  \n",
       [](const HostOptions& o) { return o.scale == 0 && !o.fullscreen; }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds(settings_of(c.text))) << c.text;
}

TEST(SettingsFileTest, ALineThatIsGivenCountsAsChosenEvenWhenFalse) {
  // fullscreen = false is the default and still counts, while cd with an empty value does not:
  // three lines, two names.
  const HostOptions o = settings_of("fullscreen = false\nscale = 2\ncd =\n");
  EXPECT_EQ(o.chosen, (std::set<std::string>{"fullscreen", "scale"}));
}

TEST(SettingsFileTest, ABadLineSaysItsFileItsLineAndWhy) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"scale = 3\nbogus = 1", "my file.conf:2: unknown setting 'bogus'"},
      {"\n\nfullscreen", "my file.conf:3: not a name = value line"},
      {"= 3", "my file.conf:1: no name before the ="},
      {"fullscreen = yes", "my file.conf:1: fullscreen takes true or false, not 'yes'"},
      {"scale = 0", "my file.conf:1: --scale takes a whole number from 1 to 16, not '0'"},
      {"audio-buffer = lots",
       "my file.conf:1: --audio-buffer takes a number of frames from 64 to 16384, not 'lots'"},
      {"clock-start = 25:00:00",
       "my file.conf:1: --clock-start takes seconds or HH:MM:SS within a day, not '25:00:00'"},
      // What acts at once, chooses the file, or names one run's own file is no setting.
      {"keys = play.keys",
       "my file.conf:1: keys is not a setting: give --keys on the command line"},
      {"trace = t", "my file.conf:1: trace is not a setting"},
      {"record = r", "my file.conf:1: record is not a setting"},
      {"audio-out = a.wav", "my file.conf:1: audio-out is not a setting"},
      {"help = true", "my file.conf:1: help is not a setting"},
      {"version = true", "my file.conf:1: version is not a setting"},
      {"config = other.conf", "my file.conf:1: config is not a setting"},
      {"no-config = true", "my file.conf:1: no-config is not a setting"},
      {"write-config = true", "my file.conf:1: write-config is not a setting"},
      // A replaced line is checked too; the name is the option's, dashes and case as they are.
      {"scale = 99\nscale = 2", "my file.conf:1: --scale takes"},
      {"--scale = 2", "my file.conf:1: unknown setting '--scale'"},
      {"Scale = 2", "my file.conf:1: unknown setting 'Scale'"},
      // What the line quotes cannot break the message's line.
      {"sca\x1b[2Jle = 1", "my file.conf:1: unknown setting 'sca\\x1B[2Jle'"},
  };
  for (const Case& c : cases) {
    HostOptions options;
    const std::string error = take_settings(c.text, "my file.conf", options);
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.text << "\n" << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // The first row's scale = 3 is good, but the bad line after it keeps it out too: a text is
    // taken whole or not at all.
    EXPECT_TRUE(options.chosen.empty()) << "a bad file takes nothing: " << c.text;
  }
}

TEST(SettingsFileTest, TheCommandLineWinsOverTheFile) {
  testing::TempDir dir;
  // scale is in both places with different values, 3 here and 5 in the arguments, so the result
  // shows which one won; the other names are each in one place.
  const fs::path file =
      dir.write("vemko.conf", "scale = 3\nfullscreen = true\nno-sound-card = true\n");
  const auto start = parse_start_options({"--scale", "5", "--cd", "x.cue"}, file);
  ASSERT_EQ(start.error, "");
  EXPECT_EQ(start.options.scale, 5);
  EXPECT_TRUE(start.options.fullscreen);
  EXPECT_FALSE(start.options.sound_card);
  EXPECT_EQ(start.options.cd, fs::path("x.cue"));
  EXPECT_EQ(start.options.chosen,
            (std::set<std::string>{"scale", "fullscreen", "no-sound-card", "cd"}));
}

TEST(SettingsFileTest, WhichFileIsReadAndWhenNone) {
  testing::TempDir dir;
  // The two good files differ in their scale, so the number tells which was read; 0, the default,
  // means neither.
  const fs::path usual = dir.write("usual.conf", "scale = 3\n");
  const fs::path other = dir.write("other file.conf", "scale = 4\n");
  const fs::path bad = dir.write("bad.conf", "scale = 3\nscale\n");
  struct Case {
    std::vector<std::string> arguments;
    // nullopt stands for having no usual file at all, which is as good as one that is missing.
    std::optional<fs::path> usual;
    int scale;
    std::string error;
    // True when the fault is in the arguments themselves, false when it is in the file they lead
    // to.
    bool bad_command_line;
  };
  // A missing file is no error in the usual place but is one when --config names it, and so is a
  // folder.
  const Case cases[] = {
      {{}, usual, 3, "", false},
      {{"--config", other.string()}, usual, 4, "", false},
      {{"--no-config"}, usual, 0, "", false},
      {{}, dir.path() / "missing.conf", 0, "", false},
      {{}, std::nullopt, 0, "", false},
      {{}, bad, 0, bad.string() + ":2: not a name = value line", false},
      // The bad file is not read when the program only answers or writes one.
      {{"--help"}, bad, 0, "", false},
      {{"--version"}, bad, 0, "", false},
      {{"--config", bad.string(), "--write-config"}, usual, 0, "", false},
      {{"--config", (dir.path() / "missing.conf").string()},
       usual,
       0,
       "cannot read the settings file " + (dir.path() / "missing.conf").string(),
       false},
      {{"--config", dir.path().string()},
       usual,
       0,
       "cannot read the settings file " + dir.path().string(),
       false},
      {{"--config", other.string(), "--no-config"},
       usual,
       0,
       "--config and --no-config do not go together",
       true},
      {{"--scale", "x"}, usual, 0, "--scale takes a whole number from 1 to 16, not 'x'", true},
  };
  for (const Case& c : cases) {
    const auto start = parse_start_options(c.arguments, c.usual);
    // The leading :: names GoogleTest's namespace; plain testing here holds the tests' own
    // helpers, such as TempDir.
    const std::string named = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(start.error, c.error) << named;
    EXPECT_EQ(start.bad_command_line, c.bad_command_line) << named;
    if (c.error.empty()) {
      EXPECT_EQ(start.options.scale, c.scale) << named;
    }
  }
}

// The file of defaults with each setting's line uncommented: the file a player makes of it.
std::string uncommented_settings(const std::string& text) {
  std::istringstream lines(text);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    // A setting's line has one word between the "# " and the " =", so the first blank after the
    // mark must be the one before the =. The line # scale = 0 would lose its mark, while prose
    // such as # The size = the window's stays a comment.
    if (line.rfind("# ", 0) == 0 && line.find(" =") != std::string::npos &&
        line.find(' ', 2) == line.find(" ="))
      line.erase(0, 2);
    out += line + "\n";
  }
  return out;
}

TEST(SettingsFileTest, TheFileOfDefaultsReadsBackAsTheDefaults) {
  testing::TempDir dir;
  // The folder is not there yet, so the write has to make it.
  const fs::path file = dir.path() / "new folder" / "vemko.conf";
  const auto written = write_default_settings(file);
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.message, "settings written to " + file.string());
  const std::string text = testing::read_file(file);
  EXPECT_EQ(text, default_settings_text());

  // As it is every line is a comment; uncommented, every setting is there at its default.
  const auto as_written = parse_start_options({}, file);
  ASSERT_EQ(as_written.error, "");
  EXPECT_TRUE(as_written.options.chosen.empty());
  HostOptions read;
  ASSERT_EQ(take_settings(uncommented_settings(text), "vemko.conf", read), "");
  // The names are read again from the text because chosen leaves out settings with an empty value,
  // and those must be in the file too.
  const NameValueText lines = parse_name_value_text(uncommented_settings(text));
  std::set<std::string> named;
  for (const NameValueLine& line : lines.lines) named.insert(line.name);
  for (const CommandLineOption& option : command_line_options()) {
    // The table's names carry two dashes and the file's do not. Comparing both answers catches a
    // setting left out of the file as well as an option that has no place there.
    const std::string name(option.name.substr(2));
    EXPECT_EQ(named.contains(name), option.in_settings_file == InSettingsFile::kYes) << name;
  }
  const HostOptions defaults;
  EXPECT_EQ(read.fullscreen, defaults.fullscreen);
  EXPECT_EQ(read.sound_card, defaults.sound_card);
  EXPECT_EQ(read.cd_extension, defaults.cd_extension);
  EXPECT_EQ(read.aspect_4_3, defaults.aspect_4_3);
  EXPECT_EQ(read.headless, defaults.headless);
  EXPECT_EQ(read.scale, defaults.scale);
  EXPECT_EQ(read.audio_buffer_frames, defaults.audio_buffer_frames);
  EXPECT_EQ(read.clock_start_s, defaults.clock_start_s);
  EXPECT_EQ(read.shots, defaults.shots);
  EXPECT_EQ(read.root, defaults.root);
  EXPECT_EQ(read.captures, defaults.captures);

  std::istringstream all(text);
  for (std::string line; std::getline(all, line);) {
    EXPECT_TRUE(line.empty() || line[0] == '#') << line;
    EXPECT_LE(line.size(), 79u) << line;
  }

  // A second time it leaves the player's file as it is.
  std::ofstream(file, std::ios::trunc) << "scale = 2\n";
  // The file now differs from the defaults, so a rewrite would show in its text.
  const auto again = write_default_settings(file);
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.message,
            "the settings file " + file.string() + " is there already; it stays as it is");
  EXPECT_EQ(testing::read_file(file), "scale = 2\n");
}

}  // namespace
}  // namespace vemko::host
