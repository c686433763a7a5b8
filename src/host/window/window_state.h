#pragma once
// The window as the player left it, remembered between runs: its size (as a window, not full
// screen) and whether it was full screen, in $XDG_STATE_HOME/vemko/window.conf as name = value
// lines (host/text/name_value_text.h):
//     width = 960
//     height = 720
//     fullscreen = false
// A run whose settings file or command line chooses them (scale, fullscreen) neither starts from
// nor changes what is remembered of them. The file is the program's own: a missing or bad one is
// no memory at all, said to no one, and one that cannot be written is left as it was.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/picture/window_layout.h"

namespace vemko::host {

// The sides a remembered window may have, in pixels; a file with another is bad.
inline constexpr int kMaxRememberedSide = 16384;

struct WindowState {
  std::optional<WindowSize> size;
  std::optional<bool> fullscreen;
};

// The state a file's text holds; nothing when a line is bad, names something else, or gives a
// value out of range.
std::optional<WindowState> parse_window_state(std::string_view text);

// The file's text for a state: only the parts it has.
std::string window_state_text(const WindowState& state);

// $XDG_STATE_HOME/vemko/window.conf (host/options/user_folders.h).
std::filesystem::path window_state_path();

// The state in the file; empty when it is missing or bad.
WindowState read_window_state(const std::filesystem::path& file);

// Writes the state into the file, its folder made when missing, through a file beside it that
// then takes its name, so a run that ends at the same time never leaves half a file; false when
// it cannot.
bool write_window_state(const std::filesystem::path& file, const WindowState& state);

// What the window starts with: the remembered state, less what the options chose (`chosen`
// names the options given, host/options/command_line.h).
WindowState window_state_to_start(const WindowState& remembered,
                                  const std::set<std::string>& chosen);

// What to remember at the end: the window's state where the options left it open, the
// remembered one where they chose.
WindowState window_state_to_keep(const WindowState& remembered, const WindowState& shown,
                                 const std::set<std::string>& chosen);

}  // namespace vemko::host
