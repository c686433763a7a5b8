/*
 * Reads the window's key chords from setting text, writes them back, matches pressed keys against
 * them and finds two actions that share one. Parsing brings each key name to a single form, the
 * listed spelling or a lower-case character, so that chords can be compared with plain equality
 * when looking for clashes. The action's number is the index into both the table of names and the
 * chords, so their order has to follow WindowAction.
 */
#include "host/input/window_keys.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "host/input/key_names.h"
#include "host/text/nearest_name.h"
#include "media/printable_text.h"

namespace vemko::host {

namespace {

struct ActionNames {
  std::string_view setting;
  std::string_view text;
};
constexpr std::array<ActionNames, kWindowActions> kActions{{
    {"key-fullscreen", "full screen on and off"},
    {"key-screenshot", "a screenshot"},
    {"key-video", "a video started and stopped"},
    {"key-volume-down", "the volume down"},
    {"key-volume-up", "the volume up"},
    {"key-mute", "the sound muted and back"},
}};

// These are not in key_names(), so the name lookup and the suggestions for a mistyped key each
// have to add them.
constexpr std::string_view kKeypadNames[] = {"KeypadPlus", "KeypadMinus"};

// The key's name as chords write it; nothing when it names no key.
std::optional<std::string> chord_key_name(std::string_view name) {
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    if (c <= 32 || c >= 127) return std::nullopt;
    // Folding makes "M" and "m" the same chord. The character goes through unsigned char because
    // tolower is undefined for negative values other than EOF.
    return std::string(1, static_cast<char>(std::tolower(c)));
  }
  for (const std::string_view known : key_names())
    if (same_name_in_any_case(known, name)) return std::string(known);
  for (const std::string_view known : kKeypadNames)
    if (same_name_in_any_case(known, name)) return std::string(known);
  return std::nullopt;
}

std::string quoted(std::string_view text) { return "'" + media::printable_text(text) + "'"; }

}  // namespace

const WindowKeys& default_window_keys() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const WindowKeys keys = [] {
    WindowKeys k;
    k[WindowAction::kFullscreen] = KeyChord{"Enter", false, true, false};
    k[WindowAction::kScreenshot] = KeyChord{"F12"};
    k[WindowAction::kVideo] = KeyChord{"F11"};
    k[WindowAction::kVolumeDown] = KeyChord{"KeypadMinus"};
    k[WindowAction::kVolumeUp] = KeyChord{"KeypadPlus"};
    k[WindowAction::kMute] = KeyChord{"m", true, false, false};
    return k;
  }();
  return keys;
}

std::string_view window_action_setting(WindowAction action) {
  return kActions[static_cast<std::size_t>(action)].setting;
}
std::string_view window_action_text(WindowAction action) {
  return kActions[static_cast<std::size_t>(action)].text;
}

ParsedKeyChord parse_key_chord(std::string_view text) {
  // Both fields stay empty: a caller tells "none" from a failure by the empty error, not by the
  // missing chord.
  if (same_name_in_any_case(text, "none")) return {};
  KeyChord chord;
  // A rest of one character is never split, so "Ctrl++" loses "Ctrl+" and leaves "+" as the key.
  // Modifiers may come in any order, and a repeated one changes nothing, but the key must come
  // last: in "F5+Ctrl", F5 is reported as an unknown modifier.
  std::string_view rest = text;
  // Modifiers first, each ended by "+"; what is left is the key, which may be "+" itself.
  for (std::size_t plus; rest.size() > 1 && (plus = rest.find('+')) != std::string_view::npos;) {
    const std::string_view modifier = rest.substr(0, plus);
    if (same_name_in_any_case(modifier, "ctrl")) {
      chord.ctrl = true;
    } else if (same_name_in_any_case(modifier, "alt")) {
      chord.alt = true;
    } else if (same_name_in_any_case(modifier, "shift")) {
      chord.shift = true;
    } else {
      constexpr std::string_view kModifiers[] = {"Ctrl", "Alt", "Shift"};
      std::string error = "unknown modifier " + quoted(modifier) + " in " + quoted(text);
      if (const auto near = nearest_name(modifier, kModifiers))
        return {std::nullopt, error + " (did you mean " + std::string(*near) + "?)"};
      return {std::nullopt, error + " (the modifiers: Ctrl Alt Shift)"};
    }
    rest = rest.substr(plus + 1);
  }
  // Reached for an empty text, and for one that ends after a modifier, as "Ctrl+".
  if (rest.empty()) return {std::nullopt, quoted(text) + " names no key"};
  const auto name = chord_key_name(rest);
  if (!name) {
    std::vector<std::string_view> known(key_names().begin(), key_names().end());
    known.insert(known.end(), std::begin(kKeypadNames), std::end(kKeypadNames));
    std::string error = "unknown key " + quoted(rest);
    if (const auto near = nearest_name(rest, known))
      return {std::nullopt, error + " (did you mean " + std::string(*near) + "?)"};
    return {std::nullopt, error +
                              " (a key's name, as Enter, F12 or KeypadPlus, or one "
                              "printable character; or none)"};
  }
  chord.key = *name;
  return {chord, {}};
}

std::string key_chord_text(const std::optional<KeyChord>& chord) {
  if (!chord) return "none";
  std::string text;
  if (chord->ctrl) text += "Ctrl+";
  if (chord->alt) text += "Alt+";
  if (chord->shift) text += "Shift+";
  // Only single characters are raised, to read as "Ctrl+M"; parse_key_chord lowers them again, so
  // a written chord parses back to the same one.
  if (chord->key.size() == 1)
    text += static_cast<char>(std::toupper(static_cast<unsigned char>(chord->key[0])));
  else
    text += chord->key;
  return text;
}

std::optional<WindowAction> window_action_for(const WindowKeys& keys, std::string_view key,
                                              bool ctrl, bool alt, bool shift) {
  std::optional<WindowAction> best;
  // Starts below zero so that a chord without modifiers, which counts 0, can still be chosen.
  int best_modifiers = -1;
  for (std::size_t i = 0; i < kWindowActions; ++i) {
    const auto& chord = keys.keys[i];
    if (!chord || !same_name_in_any_case(chord->key, key)) continue;
    // Only missing modifiers rule a chord out; extra ones held do not. With F12 and Ctrl+F12 both
    // set, Ctrl+Shift+F12 matches both, and Ctrl+F12 wins by 1 to 0.
    if ((chord->ctrl && !ctrl) || (chord->alt && !alt) || (chord->shift && !shift)) continue;
    const int modifiers = int(chord->ctrl) + int(chord->alt) + int(chord->shift);
    // Strictly greater, so on a tie the action that comes first in WindowAction keeps the key.
    if (modifiers > best_modifiers) {
      best = static_cast<WindowAction>(i);
      best_modifiers = modifiers;
    }
  }
  return best;
}

std::string window_keys_clash(const WindowKeys& keys) {
  for (std::size_t i = 0; i < kWindowActions; ++i) {
    for (std::size_t j = i + 1; j < kWindowActions; ++j) {
      // Actions without a key are skipped, so two set to "none" do not clash. F12 and Ctrl+F12
      // differ in a modifier and may stand together. The first clashing pair ends the search.
      if (keys.keys[i] && keys.keys[i] == keys.keys[j])
        return std::string(kActions[i].setting) + " and " + std::string(kActions[j].setting) +
               " are both " + key_chord_text(keys.keys[i]);
    }
  }
  return {};
}

}  // namespace vemko::host
