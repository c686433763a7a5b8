// The settings file and the window's remembered state over any text: a good settings file gives
// its options and names only settings, a bad one a single line of reason; a remembered state
// holds only sides a window may have, and reads back from its own text as the same state.

#include <cstdlib>

#include "fuzz_game.h"
#include "host/options/settings_file.h"
#include "host/window/window_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  const std::string_view text = fuzz::as_text(data, size);
  host::HostOptions options;
  const std::string error = host::take_settings(text, "vemko.conf", options);
  if (!error.empty()) {
    fuzz::require_one_clear_line(error);
    if (!options.chosen.empty()) std::abort();
  }
  for (const std::string& name : options.chosen) {
    bool setting = false;
    for (const auto& option : host::command_line_options())
      setting |=
          option.name.substr(2) == name && option.in_settings_file == host::InSettingsFile::kYes;
    if (!setting) std::abort();
  }
  if (const auto state = host::parse_window_state(text)) {
    if (state->size && (state->size->width < 1 || state->size->height < 1 ||
                        state->size->width > host::kMaxRememberedSide ||
                        state->size->height > host::kMaxRememberedSide))
      std::abort();
    const auto again = host::parse_window_state(host::window_state_text(*state));
    if (!again || again->fullscreen != state->fullscreen ||
        again->size.has_value() != state->size.has_value() ||
        (state->size &&
         (again->size->width != state->size->width || again->size->height != state->size->height)))
      std::abort();
  }
  return 0;
}
