#include "host/web/web_keymap.h"

#include <array>

#include "host/input/key_names.h"

namespace vemko::host {

namespace {

struct NamedDomKey {
  std::string_view dom_key;
  const char* name;  // as key_names knows it
};

constexpr std::array<NamedDomKey, 25> kNamedKeys{{
    {"Enter", "Enter"},
    {"Escape", "Esc"},
    {"Backspace", "Backspace"},
    {"Tab", "Tab"},
    {"ArrowUp", "Up"},
    {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},
    {"ArrowRight", "Right"},
    {"Home", "Home"},
    {"End", "End"},
    {"PageUp", "PgUp"},
    {"PageDown", "PgDn"},
    {"Insert", "Ins"},
    {"Delete", "Del"},
    {"F1", "F1"},
    {"F2", "F2"},
    {"F3", "F3"},
    {"F4", "F4"},
    {"F5", "F5"},
    {"F6", "F6"},
    {"F7", "F7"},
    {"F8", "F8"},
    {"F9", "F9"},
    {"F10", "F10"},
    {"F11", "F11"},
}};

}  // namespace

PageCommand page_command_for(std::string_view dom_key, DomModifiers modifiers) {
  if (dom_key == "Enter" && modifiers.alt && !modifiers.ctrl && !modifiers.meta)
    return PageCommand::kToggleFullscreen;
  return PageCommand::kNone;
}

std::optional<hw::BiosKey> bios_key_for_dom_key(std::string_view dom_key, DomModifiers modifiers) {
  if (page_command_for(dom_key, modifiers) != PageCommand::kNone) return std::nullopt;
  for (const auto& named : kNamedKeys) {
    if (named.dom_key == dom_key) return key_from_name(named.name);
  }
  // A printable key names its character; any longer name ("Shift", "é" in UTF-8) has no key.
  // Held with Ctrl or Meta it is the browser's, as such a key types no text in the window.
  if (dom_key.size() == 1 && !modifiers.ctrl && !modifiers.meta)
    return key_from_character(dom_key[0]);
  return std::nullopt;
}

}  // namespace vemko::host
