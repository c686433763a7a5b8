#include "host/command_line.h"

#include <gtest/gtest.h>

namespace vemko::host {
namespace {

TEST(CommandLineTest, HostOptionsAndTheGamesTail) {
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
  };
  for (const Case& c : cases) {
    const auto parsed = parse_command_line(c.arguments);
    EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
  }
}

}  // namespace
}  // namespace vemko::host
