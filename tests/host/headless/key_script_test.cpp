/*
 * Feeds key scripts to the parser, as text and as files, and checks the steps or the one error
 * that comes back. Expected and parsed steps both go through describe(), so a failed comparison
 * prints words and numbers instead of raw variants. Good input must leave the error empty; a bad
 * line must leave the step list empty and put the source's name and the line's number before the
 * reason. The later tests take the README's example through the same parser, check shot names on
 * their own and load scripts from a temporary folder.
 */
#include "host/headless/key_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "support/temp_dir.h"

namespace vemko::host {
namespace {

// What a step is, written out so that a mismatch reads plainly.
std::string describe(const ScriptStep& step) {
  if (const auto* key = std::get_if<KeyStep>(&step)) {
    // Both numbers come out in decimal: 'a' with scan code 0x1E reads "key 97/30".
    return "key " + std::to_string(key->key.character) + "/" + std::to_string(key->key.scan_code);
  }
  // std::to_string writes six decimals, so a wait of 1.5 reads "wait 1.500000".
  if (const auto* wait = std::get_if<WaitStep>(&step))
    return "wait " + std::to_string(wait->seconds);
  // std::get throws on a step of another kind, an EndStep for one, so a script compared through
  // describe() must not hold an end.
  return "shot " + std::get<ShotStep>(step).name;
}
std::vector<std::string> describe(const std::vector<ScriptStep>& steps) {
  std::vector<std::string> out;
  for (const auto& step : steps) out.push_back(describe(step));
  return out;
}
// A key that types no character has character 0 and is known by its scan code alone: Up is key(0,
// 0x48), Down is key(0, 0x50).
ScriptStep key(std::uint8_t character, std::uint8_t scan_code) {
  return KeyStep{{character, scan_code}};
}

// Empty steps mean that the text is accepted and does nothing, as with a comment or text "".
struct GoodCase {
  std::string text;
  std::vector<ScriptStep> steps;
};

TEST(KeyScriptTest, GoodLinesGiveOneStepPerKeyWaitAndShot) {
  const std::vector<GoodCase> cases = {
      {"key Enter", {key(13, 0x1C)}},
      {"key Up Down a 7 H",
       {key(0, 0x48), key(0, 0x50), key('a', 0x1E), key('7', 0x08), key('H', 0x23)}},
      {"  key Esc   # back to the menu", {key(27, 0x01)}},
      {"key F1 F12 Space", {key(0, 0x3B), key(0, 0x86), key(32, 0x39)}},
      {"key Enter\r", {key(13, 0x1C)}},
      {"text \"Hi\"", {key('H', 0x23), key('i', 0x17)}},
      {"text \"a\\\"b\\\\c\"",
       {key('a', 0x1E), key('"', 0x28), key('b', 0x30), key('\\', 0x2B), key('c', 0x2E)}},
      // Inside the string '#' is a character, not a comment.
      {"text \"a # b\"  # typed",
       {key('a', 0x1E), key(32, 0x39), key('#', 0x04), key(32, 0x39), key('b', 0x30)}},
      {"text \"\"", {}},
      {"wait 1.5", {WaitStep{1.5}}},
      {"wait 0", {WaitStep{0}}},
      {"wait .25", {WaitStep{0.25}}},
      {"wait 30.", {WaitStep{30}}},
      {"wait 3600", {WaitStep{3600}}},
      {"shot title-1", {ShotStep{"title-1"}}},
      {"shot menu.v2", {ShotStep{"menu.v2"}}},
      {"# a comment line", {}},
      {"", {}},
      {"   \t ", {}},
  };
  for (const auto& c : cases) {
    const ParsedKeyScript script = parse_key_script_text(c.text, "keys.txt");
    EXPECT_EQ(script.error, "") << c.text;
    EXPECT_EQ(describe(script.script.steps), describe(c.steps)) << c.text;
  }
}

TEST(KeyScriptTest, StepsKeepTheOrderOfTheLines) {
  // Seven lines give six steps: the blank line and the comment give none, and text "ok" gives two.
  const ParsedKeyScript script = parse_key_script_text(
      "key Enter\n\n# wait for the shake\nwait 31\nshot shake\ntext \"ok\"\nkey Esc\n", "s");
  ASSERT_EQ(script.error, "");
  EXPECT_EQ(describe(script.script.steps),
            describe({key(13, 0x1C), WaitStep{31}, ShotStep{"shake"}, key('o', 0x18),
                      key('k', 0x25), key(27, 0x01)}));
}

// The reason is only a part of the message, so the wording around it can change without breaking
// the case.
struct BadCase {
  std::string line;
  std::string reason_part;
};

// Command names are taken in their exact case, so "Key" is unknown. A byte that does not print is
// quoted as \x and two hex digits, as ESC is in \x1B. A well-formed number over the limit gets a
// reason of its own, not "bad number".
TEST(KeyScriptTest, BadLinesAreReportedWithFileAndLineNumber) {
  const std::vector<BadCase> cases = {
      {"jump 3", "unknown command"},
      {"Key Enter", "unknown command"},
      {"key Foo", "unknown key name \"Foo\""},
      {"key F13", "unknown key name"},
      {"key Enter entr", "unknown key name \"entr\" (did you mean Enter?)"},
      {"key PgUP Escape", "unknown key name \"Escape\" (did you mean Esc?)"},
      {"key Jump", "unknown key name \"Jump\" (the names: Enter Esc"},
      {"key", "key name"},
      {"key # only a comment", "key name"},
      {"wait -1", "bad number"},
      {"wait 1e3", "bad number"},
      {"wait abc", "bad number"},
      {"wait 1.2.3", "bad number"},
      {"wait .", "bad number"},
      {"wait", "number"},
      {"wait 1 2", "number"},
      {"wait 3600.5", "at most 3600 seconds"},
      {"wait 99999999999999999999", "at most 3600 seconds"},
      {"jump\x1b[2J", "unknown command \"jump\\x1B[2J\""},
      {"key \x01", "unknown key name \"\\x01\""},
      {"text \"a\\\r\"", "unknown escape \\\\r in string"},
      {"shot a\x01", "bad shot name \"a\\x01\""},
      {"text \"abc", "unterminated string"},
      {"text \"a\\", "unterminated string"},
      {"text \"a\\\"", "unterminated string"},
      {"text abc", "double quotes"},
      {"text \"a\\n\"", "escape"},
      {"text \"a\" b", "after the string"},
      {"text \"a\"b", "after the string"},
      {"shot ../outside", "bad shot name"},
      {"shot a/b", "bad shot name"},
      {"shot /tmp/x", "bad shot name"},
      {"shot ..", "bad shot name"},
      {"shot a\\b", "bad shot name"},
      {"shot", "name"},
      {"shot a b", "name"},
      {"end now", "end takes nothing after it"},
  };
  for (const auto& c : cases) {
    // The bad line is the third, after a good line and a comment, so the expected 3 also shows
    // that comment lines are counted.
    const ParsedKeyScript script = parse_key_script_text(
        "key Enter\n# fine so far\n" + c.line + "\nkey Esc\n", "run/keys.txt");
    // rfind() from position 0 can match only at the very start, so a result of 0 means that the
    // message begins with this prefix.
    EXPECT_EQ(script.error.rfind("run/keys.txt:3: ", 0), 0u) << c.line << " -> " << script.error;
    EXPECT_NE(script.error.find(c.reason_part), std::string::npos)
        << c.line << " -> " << script.error;
    // One bad line drops the whole script: the good Enter before it is not kept either.
    EXPECT_TRUE(script.script.steps.empty()) << c.line;
  }
}

// The README's example script is one the program takes, its end included.
TEST(KeyScriptTest, TheReadmesExampleIsAGoodScript) {
  // If the file cannot be opened, the text is empty and the check for the heading stops the test.
  std::ifstream file(std::string(VEMKO_SOURCE_DIR) + "/README.md");
  const std::string readme(std::istreambuf_iterator<char>(file), {});
  // The line breaks on both sides make this match the whole heading line, not the same words
  // elsewhere.
  const std::size_t section = readme.find("\n## Key scripts\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t start = readme.find("```\n", section);
  // Adding 4 steps over the three backticks and the line break of the opening fence. The length
  // below takes in the line break at end: with start 100 and end 150, it is 47 characters from 104
  // to 150.
  const std::size_t end = readme.find("\n```", start + 4);
  ASSERT_NE(end, std::string::npos);
  const ParsedKeyScript parsed =
      parse_key_script_text(readme.substr(start + 4, end + 1 - (start + 4)), "README.md");
  EXPECT_EQ(parsed.error, "");
  // This must stop the test, since back() on an empty vector is undefined.
  ASSERT_FALSE(parsed.script.steps.empty());
  EXPECT_TRUE(std::holds_alternative<EndStep>(parsed.script.steps.back()));
}

// One dot inside a name is fine, but two in a row are refused wherever they stand: "a.b" passes,
// "a..b" does not. Both kinds of slash and a tab are refused too.
TEST(KeyScriptTest, ShotNamesMustStayInTheShotsFolder) {
  for (const char* name : {"title", "a.b", "shot_2", "x-y"})
    EXPECT_TRUE(is_plain_shot_name(name)) << name;
  for (const char* name : {"", "..", "../a", "a/..", "a..b", "a/b", "/a", "a\\b", "a\tb"}) {
    EXPECT_FALSE(is_plain_shot_name(name)) << name;
  }
}

TEST(KeyScriptTest, LoadsAFileAndReportsAnUnreadableOne) {
  testing::TempDir dir;
  const auto path = dir.write("keys.txt", "key Enter\nwait 2\n");
  const ParsedKeyScript good = parse_key_script(path);
  EXPECT_EQ(good.error, "");
  EXPECT_EQ(describe(good.script.steps), describe({key(13, 0x1C), WaitStep{2}}));

  // The path as passed in is the name that the message starts with.
  const auto bad = dir.write("bad.txt", "key Enter\nkey Nope\n");
  EXPECT_EQ(parse_key_script(bad).error.rfind(bad.string() + ":2: ", 0), 0u);

  const auto missing = dir.path() / "missing.txt";
  EXPECT_EQ(parse_key_script(missing).error, missing.string() + ": cannot be read");
  // A folder exists but holds no text to read, so it gets the same message as a missing file,
  // without a line number.
  EXPECT_EQ(parse_key_script(dir.path()).error, dir.path().string() + ": cannot be read");
}

}  // namespace
}  // namespace vemko::host
