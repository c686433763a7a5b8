// The window's own keys as a player writes them in the settings file, and which action a key
// pressed does.

#include "host/input/window_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "host/options/settings_file.h"

namespace vemko::host {
namespace {

// The flags of a KeyChord are ctrl, alt and shift, in that order, and are off when left out. A
// letter is kept small but written as a capital: "Ctrl+m" gives "m" and is written "Ctrl+M". In
// "Ctrl++" the last plus is the key itself, not a separator.
TEST(WindowKeysTest, AKeyIsWrittenInAnyCaseAndReadsBackAsWritten) {
  const struct {
    const char* text;
    KeyChord chord;
    const char* written;
  } cases[] = {
      {"Alt+Enter", {"Enter", false, true, false}, "Alt+Enter"},
      {"alt+enter", {"Enter", false, true, false}, "Alt+Enter"},
      {"SHIFT+CTRL+f5", {"F5", true, false, true}, "Ctrl+Shift+F5"},
      {"Ctrl+m", {"m", true, false, false}, "Ctrl+M"},
      {"M", {"m"}, "M"},
      {"keypadplus", {"KeypadPlus"}, "KeypadPlus"},
      {"Ctrl+-", {"-", true, false, false}, "Ctrl+-"},
      {"Ctrl++", {"+", true, false, false}, "Ctrl++"},
      {"+", {"+"}, "+"},
      {"space", {"Space"}, "Space"},
  };
  for (const auto& c : cases) {
    const ParsedKeyChord parsed = parse_key_chord(c.text);
    ASSERT_EQ(parsed.error, "") << c.text;
    EXPECT_EQ(parsed.chord, c.chord) << c.text;
    EXPECT_EQ(key_chord_text(parsed.chord), c.written) << c.text;
    // The written form goes through the parser again and must give the same chord, even where its
    // case differs from the text first typed.
    EXPECT_EQ(parse_key_chord(c.written).chord, c.chord) << c.written;
  }
  // Success shows in the empty error, not in the chord: "none" in any case is good input and still
  // gives no chord.
  for (const char* none : {"none", "None", "NONE"}) {
    const ParsedKeyChord parsed = parse_key_chord(none);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.chord, std::nullopt);
  }
  EXPECT_EQ(key_chord_text(std::nullopt), "none");
}

// An action fits when the modifiers it names are held; others held as well do not hinder it. With
// Ctrl and F12 down, both the screenshot's F12 and the video's Ctrl+F12 fit, and the video wins
// because it names one modifier more.
TEST(WindowKeysTest, APressedKeyDoesTheActionWhoseModifiersAreAllHeld) {
  WindowKeys keys = default_window_keys();
  keys[WindowAction::kVideo] = KeyChord{"F12", true, false, false};  // Ctrl+F12 beside F12
  const struct {
    const char* key;
    bool ctrl, alt, shift;
    std::optional<WindowAction> action;
  } cases[] = {
      {"Enter", false, true, false, WindowAction::kFullscreen},
      {"Enter", true, true, false, WindowAction::kFullscreen},  // more held than named
      {"Enter", false, false, false, std::nullopt},             // the game's Enter
      {"F12", false, false, false, WindowAction::kScreenshot},
      {"F12", false, false, true, WindowAction::kScreenshot},
      {"F12", true, false, false, WindowAction::kVideo},  // the one naming more wins
      {"F11", false, false, false, std::nullopt},         // no longer the video's
      {"m", true, false, false, WindowAction::kMute},
      {"m", false, false, false, std::nullopt},  // the game's m
      {"KeypadMinus", false, false, false, WindowAction::kVolumeDown},
      {"KeypadPlus", false, false, false, WindowAction::kVolumeUp},
  };
  for (const auto& c : cases)
    EXPECT_EQ(window_action_for(keys, c.key, c.ctrl, c.alt, c.shift), c.action)
        << c.key << " ctrl " << c.ctrl << " alt " << c.alt << " shift " << c.shift;
}

// The settings file's lines, as a player gives F11 and F12 back to the game and moves them.
TEST(WindowKeysTest, TheSettingsFileChoosesTheKeysAndRefusesTwoActionsOnOne) {
  HostOptions options;
  // The name of a setting must match in case, though its value need not: key-MUTE is refused,
  // while ctrl+V below is taken.
  ASSERT_EQ(take_settings("key-screenshot = none\nkey-video = ctrl+V\nkey-MUTE = F9\n", "v.conf",
                          options),
            "v.conf:3: unknown setting 'key-MUTE' (did you mean key-mute?)");
  // Starts from the defaults again, so nothing that the refused text may have set counts in the
  // checks below.
  options = {};
  ASSERT_EQ(take_settings("key-screenshot = none\nkey-video = ctrl+V\nkey-mute = f9\n", "v.conf",
                          options),
            "");
  EXPECT_EQ(options.window_keys[WindowAction::kScreenshot], std::nullopt);
  EXPECT_EQ(options.window_keys[WindowAction::kVideo], (KeyChord{"v", true, false, false}));
  EXPECT_EQ(options.window_keys[WindowAction::kMute], (KeyChord{"F9"}));
  // An action that the text does not mention keeps its default key.
  EXPECT_EQ(options.window_keys[WindowAction::kFullscreen],
            default_window_keys()[WindowAction::kFullscreen]);

  // Only the key's part of the chord is quoted, without its modifiers, and the setting is named as
  // on the command line although it came from a file.
  EXPECT_EQ(take_settings("key-video = Ctrl+Shift+Entr\n", "v.conf", options),
            "v.conf:1: --key-video: unknown key 'Entr' (did you mean Enter?)");

  WindowKeys clash = default_window_keys();
  // F11 is the video's key by default, so giving it to a second action makes the clash.
  clash[WindowAction::kVolumeUp] = KeyChord{"F11"};
  EXPECT_EQ(window_keys_clash(clash), "key-video and key-volume-up are both F11");
  EXPECT_EQ(window_keys_clash(default_window_keys()), "");
  // At the start, from the settings and the command line together.
  const StartOptions start = parse_start_options({"--key-mute", "f11"}, std::nullopt);
  EXPECT_EQ(start.error,
            "two of the window's keys are the same: key-video and key-mute are both F11");
  // Each argument was well formed by itself, so the clash sets the error but does not count as a
  // bad command line.
  EXPECT_FALSE(start.bad_command_line);
  // The first option takes F11 while the video still has it, and the second frees it. This passes
  // only if clashes are looked for after the last option has been read.
  EXPECT_EQ(parse_start_options({"--key-mute", "f11", "--key-video", "none"}, std::nullopt).error,
            "");
  // Keys given back to the game clash with nothing.
  WindowKeys none;
  // Two actions without a key hold equal values, which must not count as sharing one.
  EXPECT_EQ(window_keys_clash(none), "");
}

}  // namespace
}  // namespace vemko::host
