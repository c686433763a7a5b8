// A recorded game must replay: what the recorder writes is read back by the key-script parser as
// the same keys with the same waits between them.

#include "host/headless/key_recorder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "host/headless/key_script.h"

namespace vemko::host {
namespace {

struct Typed {
  hw::BiosKey key;
  double at_s;
};

std::vector<ScriptStep> record_and_parse(const std::vector<Typed>& typed,
                                         std::string* text = nullptr) {
  std::ostringstream out;
  KeyRecorder recorder(out);
  for (const Typed& t : typed) recorder.record(t.key, t.at_s);
  if (text) *text = out.str();
  ParsedKeyScript parsed = parse_key_script_text(out.str(), "recorded");
  EXPECT_EQ(parsed.error, "") << out.str();
  return parsed.script.steps;
}

TEST(KeyRecorderTest, KeysAndWaitsComeBackThroughTheParser) {
  // Up (0, 0x48), Enter (13, 0x1C), '#' (0x23, scan 0x04), '"' (0x22, scan 0x28), space (0x20,
  // 0x39), '\' (0x5C, 0x2B), 'a' (0x61, 0x1E), F11 (0, 0x85): the scan codes of a PC keyboard.
  const std::vector<Typed> typed = {
      {{0, 0x48}, 1.25},   {{13, 0x1C}, 2.0},   {{'#', 0x04}, 2.0},  {{'"', 0x28}, 2.5},
      {{' ', 0x39}, 2.75}, {{'\\', 0x2B}, 3.0}, {{'a', 0x1E}, 10.0}, {{0, 0x85}, 40.125},
  };
  const std::vector<double> waits_before = {1.25, 0.75, 0, 0.5, 0.25, 0.25, 7.0, 30.125};
  const auto steps = record_and_parse(typed);

  std::size_t at = 0;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (waits_before[i] > 0) {
      ASSERT_LT(at, steps.size());
      const auto* wait = std::get_if<WaitStep>(&steps[at++]);
      ASSERT_NE(wait, nullptr) << "a wait before key " << i;
      EXPECT_NEAR(wait->seconds, waits_before[i], 1e-9) << "before key " << i;
    }
    ASSERT_LT(at, steps.size());
    const auto* key = std::get_if<KeyStep>(&steps[at++]);
    ASSERT_NE(key, nullptr) << "key " << i;
    EXPECT_EQ(key->key.character, typed[i].key.character) << "key " << i;
    EXPECT_EQ(key->key.scan_code, typed[i].key.scan_code) << "key " << i;
  }
  EXPECT_EQ(at, steps.size());
}

TEST(KeyRecorderTest, WaitsAreWrittenInMillisecondsAndNeverDriftFromTheClock) {
  // Keys every third of a second: each wait is rounded, but they add up to the clock's time.
  std::vector<Typed> typed;
  for (int i = 1; i <= 30; ++i) typed.push_back({{'x', 0x2D}, i / 3.0});
  std::string text;
  const auto steps = record_and_parse(typed, &text);
  double total_s = 0;
  int keys = 0;
  for (const auto& step : steps) {
    if (const auto* wait = std::get_if<WaitStep>(&step)) total_s += wait->seconds;
    if (std::holds_alternative<KeyStep>(step)) ++keys;
  }
  EXPECT_EQ(keys, 30);
  EXPECT_NEAR(total_s, 10.0, 1e-9);
  EXPECT_NE(text.find("\nwait 0.333\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nwait 0.334\n"), std::string::npos) << text;
}

// A window closed after a pause of more than two hours: the record waits to that moment, in lines
// of at most the hour a script's wait takes, and ends; it parses, and its waits add up to it.
TEST(KeyRecorderTest, AClosedWindowEndsTheRecordAtItsMomentInWaitsAScriptTakes) {
  std::ostringstream out;
  KeyRecorder recorder(out);
  recorder.record({13, 0x1C}, 1.5);
  recorder.record({13, 0x1C}, 2.0);
  recorder.record_end(2.0 + 7201.25);
  EXPECT_TRUE(recorder.ok());
  EXPECT_EQ(out.str(),
            "# Keys typed in the window; replay with: vemko --keys FILE\n"
            "wait 1.500\nkey Enter\nwait 0.500\nkey Enter\n"
            "wait 3600.000\nwait 3600.000\nwait 1.250\nend\n");
  EXPECT_EQ(recorder.whole_size(), static_cast<std::streamoff>(out.str().size()));
  const ParsedKeyScript parsed = parse_key_script_text(out.str(), "recorded");
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.script.steps.size(), 8u);
  EXPECT_TRUE(std::holds_alternative<EndStep>(parsed.script.steps.back()));

  // A key after an hour and a half is typed there: its waits are lines a script takes too.
  std::ostringstream later;
  KeyRecorder late(later);
  late.record({27, 0x01}, 5400.0);
  EXPECT_EQ(later.str(),
            "# Keys typed in the window; replay with: vemko --keys FILE\n"
            "wait 3600.000\nwait 1800.000\nkey Esc\n");
  EXPECT_EQ(parse_key_script_text(later.str(), "recorded").error, "");
}

TEST(KeyRecorderTest, ScriptLinesForKeys) {
  struct Case {
    hw::BiosKey key;
    const char* line;
  };
  const Case cases[] = {
      {{0, 0x48}, "key Up"},       {{0, 0x50}, "key Down"},        {{27, 0x01}, "key Esc"},
      {{13, 0x1C}, "key Enter"},   {{8, 0x0E}, "key Backspace"},   {{9, 0x0F}, "key Tab"},
      {{0, 0x49}, "key PgUp"},     {{0, 0x53}, "key Del"},         {{0, 0x3B}, "key F1"},
      {{' ', 0x39}, "key Space"},  {{'H', 0x23}, "key H"},         {{'7', 0x08}, "key 7"},
      {{'#', 0x04}, "text \"#\""}, {{'"', 0x28}, "text \"\\\"\""},
  };
  for (const Case& c : cases) {
    const auto line = script_line_for(c.key);
    ASSERT_TRUE(line.has_value()) << c.line;
    EXPECT_EQ(*line, c.line);
  }
  // A control character that no key name stands for cannot go into a script.
  EXPECT_FALSE(script_line_for({1, 0x1E}).has_value());
}

TEST(KeyRecorderTest, KeysAtTheSameMillisecondShareTheirWait) {
  std::string text;
  record_and_parse({{{'a', 0x1E}, 0.5}, {{'b', 0x30}, 0.5002}}, &text);
  EXPECT_EQ(text.substr(text.find('\n') + 1), "wait 0.500\nkey a\nkey b\n");
}

// A stream with room for so many characters, as a disk that fills up.
class FullAfter : public std::streambuf {
 public:
  explicit FullAfter(std::size_t room) : room_(room) {}
  std::string text;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (text.size() >= room_) return traits_type::eof();
    text += traits_type::to_char_type(c);
    return c;
  }
  // Where the stream is: the characters it took (tellp).
  pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    if (offset != 0 || dir != std::ios_base::cur) return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(text.size()));
  }

 private:
  std::size_t room_;
};

TEST(KeyRecorderTest, AWriteThatFailsStopsTheRecordAtItsLastWholeKey) {
  // Room for the heading and the first key's two lines, and part of the second key's wait.
  std::ostringstream heading_only;
  KeyRecorder{heading_only};
  const std::string first_key = "wait 0.500\nkey a\n";
  FullAfter disk(heading_only.str().size() + first_key.size() + 4);
  std::ostream out(&disk);
  KeyRecorder recorder(out);
  recorder.record({'a', 0x1E}, 0.5);
  EXPECT_TRUE(recorder.ok());
  recorder.record({'b', 0x30}, 1.0);
  EXPECT_FALSE(recorder.ok());
  recorder.record({'c', 0x2E}, 1.5);
  ASSERT_EQ(recorder.whole_size(),
            static_cast<std::streamoff>(heading_only.str().size() + first_key.size()));
  const std::string kept = disk.text.substr(0, static_cast<std::size_t>(recorder.whole_size()));
  EXPECT_EQ(kept, heading_only.str() + first_key);
  EXPECT_EQ(disk.text.size(), kept.size() + 4) << "nothing is written after the failure";
}

}  // namespace
}  // namespace vemko::host
