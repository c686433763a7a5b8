#pragma once
// The CD music: play the whole disc from its start, or reset the drive, through driver requests
// sent with the CD-ROM extension's call 1510h.
//
// Both first ask for the first CD-ROM drive (1500h) and check the extension (150Bh); without it
// (an answer other than ADADh) the program ends at once, with no closing screen. Then both reset
// the drive. Every request header and control block is built zero-filled in the data segment and
// released after the call:
//   reset              header 26 bytes: 0 = 26, 2 = 12 (IOCTL output), 14..17 the block's
//                      offset then segment, 18..19 = 1, 0; block {2}
//   disk information   header 26 bytes: 0 = 13, 2 = 3 (IOCTL input), 14..17 the block,
//                      18..19 = 7, 0; block 7 bytes {10, ...}: 3 frame, 4 second, 5 minute of
//                      the lead-out, written by the driver
//   play               header 22 bytes: 0 = 12, 2 = 132, 13 = 0 (HSG), 14..17 = 0 (first
//                      sector), 18..21 the count of sectors, discSectors
// The length bytes 13 and 12 are the game's own (the requests are 26 and 22 bytes long); drivers
// go by the command code, so they stay as they are.

#include <array>
#include <cstdint>

#include "game/game.h"

namespace vemko {

// The lead-out as an HSG sector number: the count of sectors from the start of the disc to its
// end (75 a second, sector 0 at 00:02:00).
std::int32_t DiscSectors(std::int32_t minute, std::int32_t second, std::int32_t frame);
// The play request's bytes 18..21 for a count: low, middle, high, 0; all 0 for a negative count.
std::array<std::uint8_t, 4> SectorCountBytes(std::int32_t discSectors);

// Plays the disc from sector 0 to its end; a play while music plays starts it again. Called by
// New Game and by the pause menu's CD-music-on choice.
void PlayCdAudio(Game& g);
// Stops CD audio by resetting the drive. Called by the pause menu's CD-music-off and quit
// choices and by the closing screen.
void ResetCdDrive(Game& g);

}  // namespace vemko
