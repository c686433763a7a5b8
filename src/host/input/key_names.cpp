/*
 * Translates between key names, characters and BIOS keys, using one table of named keys with F12
 * kept beside it. A name is looked up in the table, then as F12, then as a single printable
 * character whose scan code follows from its place in the US keyboard rows. The reverse lookup
 * goes in the same order, so a key that has a name gets that name. The list of names for error
 * texts is built from the same entries at compile time, so the two cannot drift apart.
 */
#include "host/input/key_names.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "host/text/nearest_name.h"
#include "media/printable_text.h"

namespace vemko::host {

namespace {

struct NamedKey {
  std::string_view name;
  hw::BiosKey key;
};

constexpr std::array<NamedKey, 26> kNamedKeys{{
    {"Enter", {13, 0x1C}}, {"Esc", {27, 0x01}},      {"Up", {0, 0x48}},     {"Down", {0, 0x50}},
    {"Left", {0, 0x4B}},   {"Right", {0, 0x4D}},     {"Home", {0, 0x47}},   {"End", {0, 0x4F}},
    {"PgUp", {0, 0x49}},   {"PgDn", {0, 0x51}},      {"Ins", {0, 0x52}},    {"Del", {0, 0x53}},
    {"Tab", {9, 0x0F}},    {"Backspace", {8, 0x0E}}, {"Space", {32, 0x39}}, {"F1", {0, 0x3B}},
    {"F2", {0, 0x3C}},     {"F3", {0, 0x3D}},        {"F4", {0, 0x3E}},     {"F5", {0, 0x3F}},
    {"F6", {0, 0x40}},     {"F7", {0, 0x41}},        {"F8", {0, 0x42}},     {"F9", {0, 0x43}},
    {"F10", {0, 0x44}},    {"F11", {0, 0x85}},
}};
constexpr NamedKey kF12{"F12", {0, 0x86}};

constexpr std::array<std::string_view, kNamedKeys.size() + 1> kNames = [] {
  std::array<std::string_view, kNamedKeys.size() + 1> names{};
  for (std::size_t i = 0; i < kNamedKeys.size(); ++i) names[i] = kNamedKeys[i].name;
  names[kNamedKeys.size()] = kF12.name;
  return names;
}();

// Scan codes of the US keyboard's printable keys, shifted or not.
std::uint8_t scan_code_of(char c) {
  constexpr std::string_view rows[] = {
      "1234567890-=",  // 0x02..0x0D
      "qwertyuiop[]",  // 0x10..0x1B
      "asdfghjkl;'`",  // 0x1E..0x29
      "zxcvbnm,./",    // 0x2C..0x35
  };
  // Each string lines up column by column with its unshifted row: 'E' at index 2 of the second
  // gives 0x10 + 2 = 0x12, the same as 'e'. A character added to one must be added to the other at
  // the same place.
  constexpr std::string_view shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                          "ZXCVBNM<>?"};
  constexpr std::uint8_t first_code[] = {0x02, 0x10, 0x1E, 0x2C};
  for (int row = 0; row < 4; ++row) {
    if (auto at = rows[row].find(c); at != std::string_view::npos)
      return static_cast<std::uint8_t>(first_code[row] + at);
    if (auto at = shifted[row].find(c); at != std::string_view::npos) {
      return static_cast<std::uint8_t>(first_code[row] + at);
    }
  }
  if (c == '\\' || c == '|') return 0x2B;
  // key_from_character lets in only 32..126, and the rows and the backslash key cover all of those
  // but the blank.
  return 0x39;  // the space bar
}

}  // namespace

std::optional<hw::BiosKey> key_from_character(char c) {
  // Bytes above 127 are refused whether char is signed (they are negative) or unsigned.
  if (c < 32 || c > 126) return std::nullopt;
  return hw::BiosKey{static_cast<std::uint8_t>(c), scan_code_of(c)};
}

std::optional<hw::BiosKey> key_from_name(std::string_view name) {
  for (const auto& named : kNamedKeys) {
    if (same_name_in_any_case(named.name, name)) return named.key;
  }
  if (same_name_in_any_case(kF12.name, name)) return kF12.key;
  // The case is kept here: "a" and "A" give different characters with the same scan code, 0x1E. A
  // blank is refused, as it goes by the name Space.
  if (name.size() == 1 && name[0] != ' ') return key_from_character(name[0]);
  return std::nullopt;
}

std::span<const std::string_view> key_names() { return kNames; }

std::string unknown_key_text(std::string_view name) {
  std::string text = "unknown key name \"" + media::printable_text(name) + "\"";
  if (const auto near = nearest_name(name, kNames))
    return text + " (did you mean " + std::string(*near) + "?)";
  text += " (the names: ";
  for (const std::string_view known : kNames) text += std::string(known) + " ";
  return text + "or one printable character)";
}

std::optional<std::string> name_of_key(hw::BiosKey key) {
  for (const auto& named : kNamedKeys) {
    // Both bytes have to match, since the arrows and function keys all have character 0 and differ
    // only in the scan code.
    if (named.key.character == key.character && named.key.scan_code == key.scan_code) {
      return std::string(named.name);
    }
  }
  if (key.character == 0 && key.scan_code == kF12.key.scan_code) return std::string(kF12.name);
  // The scan code is not looked at for a printable character, so such a key is named by its
  // character alone.
  if (key.character > 32 && key.character < 127)
    return std::string(1, static_cast<char>(key.character));
  return std::nullopt;
}

}  // namespace vemko::host
