#pragma once
// What every fuzz target shares: one game directory for the whole process, into which a target
// writes its input as the game's file, and a fresh headless game for each input over it.
//
//  1. The directory is made at the first use and removed when the process ends; every input
//     overwrites the files the last one wrote, so no input costs a directory of its own.
//  2. Each input gets a fresh machine (virtual clock, sound card and CD-ROM extension plugged
//     in), headless host, platform and game, with the shared arrays created as the entry
//     creates them, so no input sees another's leftovers.
//  3. A routine runs until it returns or the program ends (the closing screen, or a wait with
//     no key left in the script): both are ordinary ends of a run.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "game/game.h"
#include "hardware/clock.h"
#include "hardware/machine.h"
#include "host/headless/key_script.h"
#include "platform/platform.h"
#include "run/game_run.h"

namespace vemko::fuzz {

// The game directory of this process.
const std::filesystem::path& game_root();

// Writes `bytes` as the file at `relative` under the game directory, folders made as needed.
std::filesystem::path write_game_file(const std::string& relative,
                                      std::span<const std::uint8_t> bytes);
std::filesystem::path write_game_file(const std::string& relative, std::string_view bytes);

// The input as the game's byte string.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Whether a message for standard error is one line that puts no control character on the
// terminal: what the host says about a bad option, key script or disc image.
inline bool is_one_clear_line(std::string_view message) {
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return !message.empty();
}

// Stops the run as a finding when a message is not one clear line.
void require_one_clear_line(std::string_view message);

// Keys for a game routine that waits: a few moves, then Enter, then Esc.
host::KeyScript menu_keys();

// A fresh headless game over the process's game directory.
struct FuzzGame {
  explicit FuzzGame(host::KeyScript script = {},
                    std::map<std::string, std::string> environment = {});

  run::GameRun run;  // made as the entries make theirs; the names below are its parts
  hw::Clock& clock;
  hw::Machine& machine;
  platform::Platform& platform;
  Game& game;
};

// Runs a routine of the game; the program's end is an ordinary end of the run.
template <typename Routine>
void run_game(Routine&& routine) {
  run::until_end(std::forward<Routine>(routine));
}

}  // namespace vemko::fuzz
