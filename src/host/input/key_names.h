#pragma once
// The keys a player can type, by the names key scripts use, with the BIOS character and scan code
// a PC keyboard gives for each.
//
// Names: Enter Esc Up Down Left Right Home End PgUp PgDn Ins Del Tab Backspace Space F1..F12,
// or one printable character ("a", "H", "7"), which types itself. The names of more than one
// letter are taken in any case ("enter", "ENTER"); a character stays itself ("a" is not "A").

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hardware/bios_keyboard.h"

namespace vemko::host {

// The key that a name stands for; nothing for an unknown name.
std::optional<hw::BiosKey> key_from_name(std::string_view name);
// The names of more than one letter, as they are written: Enter, Esc, ..., F12.
std::span<const std::string_view> key_names();
// Why `name` names no key, for the end of a line: "unknown key name \"entr\" (did you mean
// Enter?)", or the names there are when none is near.
std::string unknown_key_text(std::string_view name);
// A printable character (32..126) as the key that types it, with its US-layout scan code.
std::optional<hw::BiosKey> key_from_character(char c);
// The name of a key, for writing key scripts; nothing for a key that has none.
std::optional<std::string> name_of_key(hw::BiosKey key);

}  // namespace vemko::host
