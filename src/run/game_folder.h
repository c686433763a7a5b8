#pragma once
// Where the game runs from, when the command line does not say:
//  1. --root given: that folder, whatever it holds (a missing one is the entry's to report);
//  2. else the current folder, when it holds the game: the tile sheet (SPRITE.DAT in any case)
//     and a data folder with each of the game's own folders in it (a home folder with a
//     data/images of holiday pictures is not a game);
//  3. else the demo: installed with the program (found from where the program itself lies, so a
//     package, a DESTDIR staging tree or a moved prefix each find their own copy), then built
//     with it;
//  4. else the current folder all the same: the game finds its files missing, as on a PC.
// The disc in the drive is the one given (--cd), else the demo's disc, tried in the same order.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vemko::run {

// Whether the game can run from `dir`: it holds the tile sheet and a data folder with each of
// the game's own folders in it (images, menus, maps, spr, wavs). Names compare in DOS's
// capitals. A name of the game's that cannot be looked at (a loop of symbolic links, say) is no
// game, and what is wrong with it goes into `problem` when one is given.
bool holds_game(const std::filesystem::path& dir, std::string* problem = nullptr);

// Every file the game reads, relative to its folder, as the game names them with "/" between
// the names: the tile sheet, the pictures and their palettes, the menus, the hero frames, the
// map screens and the samples.
const std::vector<std::string>& game_files();

// The files of game_files() that `dir` lacks, in that order; the names compare in DOS's
// capitals, as the game opens them.
std::vector<std::string> missing_game_files(const std::filesystem::path& dir);

// The line a player or a content maker is told at the start when the game's folder lacks files
// the game reads ("the game folder "DIR" lacks 3 of the 131 files the game reads: Sprite.DAT,
// data/menus/menu.004, data/wavs/welcome.WAV; the game goes on without them"), at most a few of
// them named; nothing when it lacks none.
std::optional<std::string> missing_files_notice(const std::filesystem::path& dir,
                                                const std::vector<std::string>& missing);

// This program's demo folders, each holding game/ and disc/vemko.cue, in the order they are
// tried: installed (PREFIX/bin to its data folder; left out when the program cannot tell where it
// lies), then built with the program.
std::vector<std::filesystem::path> demo_folders();

// The game's folder (its C:\): `given`, else `here` (the current folder when not said) when it
// holds the game, else the first demo folder's game/ that exists, else `here`. When the search
// cannot go on (no current folder, a name of the game's that cannot be looked at), an empty path,
// and what stopped it, one line, in `problem` when one is given.
std::filesystem::path game_root(const std::optional<std::filesystem::path>& given,
                                const std::vector<std::filesystem::path>& demos,
                                std::optional<std::filesystem::path> here = std::nullopt,
                                std::string* problem = nullptr);

// What the player is told at the start about the game's folder `root`, one line each, for
// standard error and for the window to show: what the folder lacks, when it is the player's own
// (given, or the current one); nothing for the demo content of `demos`, which is whole.
std::vector<std::string> game_folder_notices(const std::filesystem::path& root,
                                             const std::vector<std::filesystem::path>& demos);

// The disc for the drive: `given`, else the first demo folder's disc/vemko.cue that exists;
// nothing when there is none.
std::optional<std::filesystem::path> disc_image(const std::optional<std::filesystem::path>& given,
                                                const std::vector<std::filesystem::path>& demos);

}  // namespace vemko::run
