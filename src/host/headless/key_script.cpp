/*
 * Turns the text of a key script into the list of steps that a headless run carries out. The text
 * is cut at newlines and each line goes to one LineParser, which picks the command by the first
 * word and appends its steps to the result. Parsing a line gives back a reason, where an empty
 * string means success. The first reason ends the work: it becomes the error, with file and line
 * number, and the steps gathered so far are dropped.
 */
#include "host/headless/key_script.h"

#include <fstream>
#include <iterator>

#include "host/input/key_names.h"
#include "host/text/numbers.h"
#include "media/printable_text.h"

namespace vemko::host {

namespace {

// Inclusive: 3600 itself passes. KeyRecorder splits longer pauses at the same length by a constant
// of its own, so lowering only this one would make recorded scripts fail to parse.
constexpr double kLongestWait_s = 3600;

// The carriage return counts as a blank, so a line that ended in CR LF parses like any other once
// it is cut at the newline.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words of a line up to its comment; a word is a run of non-blank characters, and a word
// that begins with '#' starts the comment.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size() || line[at] == '#') break;
    const std::size_t start = at;
    while (at < line.size() && !is_blank(line[at])) ++at;
    words.push_back(line.substr(start, at - start));
  }
  return words;
}

// Holds a reference to the caller's list, which must outlive it. A command adds its steps only
// after its whole line has passed.
class LineParser {
 public:
  LineParser(std::vector<ScriptStep>& steps) : steps_(steps) {}

  // Adds the line's steps; the reason when the line is bad, empty when it is good.
  std::string parse(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !is_blank(line[end])) ++end;
    // Only a blank ends the command word, so text"a" with nothing in between is an unknown
    // command.
    const std::string_view command = line.substr(at, end - at);
    const std::string_view rest = line.substr(end);
    if (command.empty() || command[0] == '#') return {};
    // The string must arrive uncut: words_of would lose its blanks and take a # after a blank for
    // a comment.
    if (command == "text") return parse_text(rest);
    const std::vector<std::string_view> arguments = words_of(rest);
    if (command == "key") return parse_keys(arguments);
    if (command == "wait") return parse_wait(arguments);
    if (command == "shot") return parse_shot(arguments);
    if (command == "end") {
      if (!arguments.empty()) return "end takes nothing after it";
      steps_.push_back(EndStep{});
      return {};
    }
    return "unknown command \"" + media::printable_text(command) + "\"";
  }

 private:
  std::string parse_keys(const std::vector<std::string_view>& names) {
    if (names.empty()) return "key needs at least one key name";
    std::vector<ScriptStep> keys;
    for (std::string_view name : names) {
      const auto key = key_from_name(name);
      if (!key) return unknown_key_text(name);
      keys.push_back(KeyStep{*key});
    }
    steps_.insert(steps_.end(), keys.begin(), keys.end());
    return {};
  }

  std::string parse_wait(const std::vector<std::string_view>& arguments) {
    if (arguments.size() != 1) return "wait needs one number of seconds";
    // Seconds in plain decimal: no sign, no exponent.
    const auto seconds = parse_plain_number(arguments[0]);
    if (!seconds) return "bad number \"" + media::printable_text(arguments[0]) + "\"";
    // Virtual time is cheap but not free: the idle shake redraws every frame of it, so a wait of
    // years would keep the run busy for days. An hour a line is more than any run needs.
    if (*seconds > kLongestWait_s) return "wait takes at most 3600 seconds a line";
    steps_.push_back(WaitStep{*seconds});
    return {};
  }

  std::string parse_shot(const std::vector<std::string_view>& arguments) {
    if (arguments.size() != 1) return "shot needs one name";
    if (!is_plain_shot_name(arguments[0])) {
      return "bad shot name \"" + media::printable_text(arguments[0]) +
             "\" (a plain file name is needed)";
    }
    steps_.push_back(ShotStep{std::string(arguments[0])});
    return {};
  }

  std::string parse_text(std::string_view rest) {
    std::size_t at = 0;
    while (at < rest.size() && is_blank(rest[at])) ++at;
    if (at == rest.size() || rest[at] != '"') return "text needs a string in double quotes";
    ++at;
    std::vector<ScriptStep> keys;
    bool closed = false;
    while (at < rest.size()) {
      char c = rest[at++];
      if (c == '"') {
        closed = true;
        break;
      }
      // An escaped quote is consumed here and never meets the closing test above, so "a\"b" gives
      // three keys. A backslash as the last character leaves closed false, which is reported as an
      // unterminated string.
      if (c == '\\') {
        if (at == rest.size()) break;
        c = rest[at++];
        if (c != '"' && c != '\\')
          return "unknown escape \\" + media::printable_text(std::string_view(&c, 1)) +
                 " in string";
      }
      const auto key = key_from_character(c);
      if (!key) return "a character in the string cannot be typed";
      keys.push_back(KeyStep{*key});
    }
    if (!closed) return "unterminated string";
    const std::string_view after = rest.substr(at);
    // A comment may follow the closing quote directly: "a"#x passes and "a"b fails. The words_of
    // test below catches "a" b, where a blank comes first.
    if (!after.empty() && !is_blank(after[0]) && after[0] != '#') {
      return "unexpected text after the string";
    }
    if (!words_of(after).empty()) return "unexpected text after the string";
    steps_.insert(steps_.end(), keys.begin(), keys.end());
    return {};
  }

  std::vector<ScriptStep>& steps_;
};

}  // namespace

bool is_plain_shot_name(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  // The cast matters where char is signed: bytes from 128 up, as in UTF-8 names, would be negative
  // and refused as control characters.
  for (char c : name) {
    // Either slash would lead into another folder; control characters make no sane file name.
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

ParsedKeyScript parse_key_script_text(std::string_view text, std::string_view file_name) {
  ParsedKeyScript parsed;
  LineParser parser(parsed.script.steps);
  int line_number = 0;
  std::size_t at = 0;
  // A last line without a newline still counts: in "key A\nend" the second search finds nothing,
  // end becomes 9, at becomes 10 and the loop stops.
  while (at < text.size()) {
    ++line_number;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string reason = parser.parse(text.substr(at, end - at));
    if (!reason.empty()) {
      parsed.script.steps.clear();
      parsed.error =
          media::printable_text(file_name) + ":" + std::to_string(line_number) + ": " + reason;
      return parsed;
    }
    at = end + 1;
  }
  return parsed;
}

ParsedKeyScript parse_key_script(const std::filesystem::path& path) {
  std::error_code ec;
  std::ifstream file(path, std::ios::binary);
  std::string text;
  // With the error code passed in, a failed query does not throw but counts as not a directory.
  if (file && !std::filesystem::is_directory(path, ec)) {
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.bad()) return parse_key_script_text(text, path.string());
  }
  ParsedKeyScript parsed;
  parsed.error = media::printable_text(path.string()) + ": cannot be read";
  return parsed;
}

}  // namespace vemko::host
