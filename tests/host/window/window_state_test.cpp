/*
 * Checks the remembered window state in its text form, through its file, and where it meets the
 * options chosen for a run. Parsing is tested on literal texts, then states are written and read
 * back from a temporary folder, and last the start and keep functions are tried on one pair of
 * states. Results are compared through same(), which tells an unset field from a set one.
 */
#include "host/window/window_state.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace vemko::host {
namespace {

namespace fs = std::filesystem;

// Two absent sizes are equal and an absent one equals no present one; likewise an unset fullscreen
// differs from false.
bool same(const WindowState& a, const WindowState& b) {
  const auto size = [](const WindowState& s) {
    return s.size ? std::optional(std::pair(s.size->width, s.size->height)) : std::nullopt;
  };
  return size(a) == size(b) && a.fullscreen == b.fullscreen;
}

TEST(WindowStateTest, TheFileHoldsASizeAndFullScreenOrIsForgotten) {
  struct Case {
    const char* text;
    // No value means the text is refused, while an empty WindowState is a successful parse that
    // found nothing, as for the empty text.
    std::optional<WindowState> state;
  };
  const Case cases[] = {
      {"width = 960\nheight = 720\nfullscreen = false\n", WindowState{WindowSize{960, 720}, false}},
      {"# a comment\r\nfullscreen = true\r\n", WindowState{std::nullopt, true}},
      {"height=1\nwidth=16384\n", WindowState{WindowSize{16384, 1}, std::nullopt}},
      {"", WindowState{}},
      // Anything else is a file that went bad: nothing of it is taken.
      {"width = 960\n", std::nullopt},
      {"width = 0\nheight = 720\n", std::nullopt},
      {"width = 16385\nheight = 720\n", std::nullopt},
      {"width = -960\nheight = 720\n", std::nullopt},
      {"width = 9x\nheight = 720\n", std::nullopt},
      {"fullscreen = yes\n", std::nullopt},
      {"scale = 3\n", std::nullopt},
      {"width 960\n", std::nullopt},
      {"\x01\x02\xff", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_window_state(c.text);
    // Stops the test on a mismatch, so c.state is sure to hold a value when it is dereferenced
    // below.
    ASSERT_EQ(parsed.has_value(), c.state.has_value()) << c.text;
    if (parsed) {
      EXPECT_TRUE(same(*parsed, *c.state)) << c.text;
    }
  }
}

TEST(WindowStateTest, WhatIsWrittenIsReadBack) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "state" / "vemko" / "window.conf";
  EXPECT_TRUE(same(read_window_state(file), WindowState{})) << "no file: no memory";
  // Each state overwrites the one before, so the last, empty one must also clear the fullscreen =
  // true left in the file.
  for (const WindowState& state :
       {WindowState{WindowSize{1280, 960}, true}, WindowState{WindowSize{321, 201}, false},
        WindowState{std::nullopt, true}, WindowState{}}) {
    ASSERT_TRUE(write_window_state(file, state));
    EXPECT_TRUE(same(read_window_state(file), state)) << testing::read_file(file);
    EXPECT_FALSE(fs::exists(dir.path() / "state" / "vemko" / "window.conf.new"));
  }
  // The temporary stream closes at the end of the statement, so the text is on file before the
  // read.
  std::ofstream(file, std::ios::trunc) << "width = lots\n";
  EXPECT_TRUE(same(read_window_state(file), WindowState{}));
  // A folder where the file would go: not written, nothing said.
  dir.write("blocked", "a file");
  EXPECT_FALSE(write_window_state(dir.path() / "blocked" / "window.conf", WindowState{}));
}

TEST(WindowStateTest, WhatTheOptionsChooseIsNeitherTakenNorKept) {
  // The two states differ in both fields, so each result shows which state a field came from.
  const WindowState remembered{WindowSize{960, 720}, true};
  const WindowState shown{WindowSize{640, 480}, false};
  struct Case {
    std::set<std::string> chosen;
    WindowState start;
    WindowState kept;
  };
  // With "scale" chosen, the start leaves the size unset but takes the remembered fullscreen,
  // true; what is kept is the remembered 960 by 720 with the shown fullscreen, false.
  const Case cases[] = {
      {{}, remembered, shown},
      {{"root", "cd"}, remembered, shown},
      {{"scale"}, {std::nullopt, true}, {WindowSize{960, 720}, false}},
      {{"fullscreen"}, {WindowSize{960, 720}, std::nullopt}, {WindowSize{640, 480}, true}},
      {{"scale", "fullscreen"}, {}, remembered},
  };
  for (const Case& c : cases) {
    const std::string named = ::testing::PrintToString(c.chosen);
    EXPECT_TRUE(same(window_state_to_start(remembered, c.chosen), c.start)) << named;
    EXPECT_TRUE(same(window_state_to_keep(remembered, shown, c.chosen), c.kept)) << named;
  }
  // Nothing remembered yet and the size chosen: none is kept, only what was left open.
  EXPECT_TRUE(same(window_state_to_keep({}, shown, {"scale"}), WindowState{std::nullopt, false}));
}

}  // namespace
}  // namespace vemko::host
