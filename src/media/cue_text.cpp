#include "media/cue_text.h"

#include <cctype>
#include <charconv>

namespace vemko::media {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// The word that starts at `at` (after blanks), and where it ends.
std::string_view word_at(std::string_view line, std::size_t& at) {
  while (at < line.size() && blank(line[at])) ++at;
  const std::size_t start = at;
  while (at < line.size() && !blank(line[at])) ++at;
  return line.substr(start, at - start);
}

// A FILE line's name and the span of its type word, or false when the line does not hold both.
struct FileLine {
  std::string name;
  std::size_t type_at = 0;
  std::size_t type_length = 0;
};
bool read_file_line(std::string_view line, std::size_t at, FileLine& out) {
  while (at < line.size() && blank(line[at])) ++at;
  if (at >= line.size()) return false;
  std::size_t after;
  if (line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos) return false;
    out.name = std::string(line.substr(at + 1, close - at - 1));
    after = close + 1;
  } else {
    const std::string_view name = word_at(line, at);
    out.name = std::string(name);
    after = at;
  }
  const std::string_view type = word_at(line, after);
  if (type.empty()) return false;
  out.type_at = after - type.size();
  out.type_length = type.size();
  return true;
}

}  // namespace

CueText read_cue_text(std::string_view sheet) {
  if (sheet.starts_with(kByteOrderMark)) sheet.remove_prefix(kByteOrderMark.size());
  CueText text;
  std::string file_in_force;
  std::size_t begin = 0;
  while (begin < sheet.size()) {
    std::size_t end = sheet.find('\n', begin);
    end = end == std::string_view::npos ? sheet.size() : end + 1;
    std::string line(sheet.substr(begin, end - begin));
    begin = end;

    std::size_t body_end = line.size();
    while (body_end > 0 && (line[body_end - 1] == '\n' || line[body_end - 1] == '\r')) --body_end;
    const std::string_view body = std::string_view(line).substr(0, body_end);
    std::size_t at = 0;
    const std::string keyword = upper(std::string(word_at(body, at)));
    FileLine file;
    if (keyword == "FILE" && read_file_line(body, at, file)) {
      std::string type = upper(line.substr(file.type_at, file.type_length));
      if (type == "WAV") type = "WAVE";
      line.replace(file.type_at, file.type_length, type);
      text.types[file.name] = type;
      file_in_force = file.name;
    } else if (keyword == "TRACK") {
      text.tracks.emplace_back();
    } else if (keyword == "INDEX" && !text.tracks.empty()) {
      const std::string_view word = word_at(body, at);
      int number = -1;
      std::from_chars(word.data(), word.data() + word.size(), number);
      if (number == 0) text.tracks.back().at_index_0 = file_in_force;
      if (number == 1) text.tracks.back().at_index_1 = file_in_force;
    }
    text.sheet += line;
  }
  return text;
}

}  // namespace vemko::media
