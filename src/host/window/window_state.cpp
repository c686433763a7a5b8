/*
 * Turns the window's size and full-screen state into name = value text and back, and keeps that
 * text in a file. Reading is all or nothing: one bad line drops the whole text, and the file
 * reader then gives an empty state. The last two functions touch no file: they filter the state
 * before the window opens and before it is written, and need the same chosen names both times.
 */
#include "host/window/window_state.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "host/options/user_folders.h"
#include "host/text/name_value_text.h"
#include "host/text/numbers.h"

namespace vemko::host {

namespace {

std::optional<int> side(const std::string& value) {
  const auto number = parse_whole_number(value);
  // 1 and 16384 pass; 0 and 16385 do not.
  if (!number || *number < 1 || *number > kMaxRememberedSide) return std::nullopt;
  return number;
}

}  // namespace

std::optional<WindowState> parse_window_state(std::string_view text) {
  const NameValueText parsed = parse_name_value_text(text);
  if (parsed.bad_line_number != 0) return std::nullopt;
  std::optional<int> width, height;
  WindowState state;
  for (const NameValueLine& line : parsed.lines) {
    if (line.name == "width" || line.name == "height") {
      const auto value = side(line.value);
      if (!value) return std::nullopt;
      (line.name == "width" ? width : height) = value;
    } else if (line.name == "fullscreen" && (line.value == "true" || line.value == "false")) {
      state.fullscreen = line.value == "true";
    } else {
      return std::nullopt;
    }
  }
  // A size is both sides or none.
  if (width.has_value() != height.has_value()) return std::nullopt;
  if (width) state.size = WindowSize{*width, *height};
  return state;
}

std::string window_state_text(const WindowState& state) {
  std::string text = "# The window as it was when vemko last ended; vemko writes this file.\n";
  if (state.size) {
    text += "width = " + std::to_string(state.size->width) + "\n";
    text += "height = " + std::to_string(state.size->height) + "\n";
  }
  if (state.fullscreen)
    text += std::string("fullscreen = ") + (*state.fullscreen ? "true" : "false") + "\n";
  return text;
}

std::filesystem::path window_state_path() { return state_folder() / "window.conf"; }

WindowState read_window_state(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  // Opening a directory for reading can succeed on Linux, so the stream alone does not rule one
  // out.
  if (!in || std::filesystem::is_directory(file, ec)) return {};
  const std::string text(std::istreambuf_iterator<char>(in), {});
  return parse_window_state(text).value_or(WindowState{});
}

bool write_window_state(const std::filesystem::path& file, const WindowState& state) {
  std::error_code ec;
  // A failure here is not looked at: without the folder the open below fails, and false is
  // returned there.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path part = file;
  part += ".new";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << window_state_text(state);
    // Closing flushes the buffer, so a full disk shows in the stream's state before the rename.
    out.close();
    if (!out) {
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  // Replaces the old file in one step; success clears ec, so an earlier folder error does not
  // count.
  std::filesystem::rename(part, file, ec);
  if (!ec) return true;
  std::filesystem::remove(part, ec);
  return false;
}

WindowState window_state_to_start(const WindowState& remembered,
                                  const std::set<std::string>& chosen) {
  WindowState start = remembered;
  if (chosen.contains("scale")) start.size.reset();
  if (chosen.contains("fullscreen")) start.fullscreen.reset();
  return start;
}

WindowState window_state_to_keep(const WindowState& remembered, const WindowState& shown,
                                 const std::set<std::string>& chosen) {
  WindowState kept = shown;
  // With 960x720 remembered and a scale that showed 1280x960, 960x720 is kept.
  if (chosen.contains("scale")) kept.size = remembered.size;
  if (chosen.contains("fullscreen")) kept.fullscreen = remembered.fullscreen;
  return kept;
}

}  // namespace vemko::host
