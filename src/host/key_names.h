#pragma once
// The keys a player can type, by the names key scripts use, with the BIOS character and scan code
// a PC keyboard gives for each.
//
// Names: Enter Esc Up Down Left Right Home End PgUp PgDn Ins Del Tab Backspace Space F1..F12,
// or one printable character ("a", "H", "7"), which types itself.

#include <optional>
#include <string>
#include <string_view>

#include "hardware/bios_keyboard.h"

namespace vemko::host {

// The key that a name stands for; nothing for an unknown name.
std::optional<hw::BiosKey> key_from_name(std::string_view name);
// A printable character (32..126) as the key that types it, with its US-layout scan code.
std::optional<hw::BiosKey> key_from_character(char c);
// The name of a key, for writing key scripts; nothing for a key that has none.
std::optional<std::string> name_of_key(hw::BiosKey key);

}  // namespace vemko::host
