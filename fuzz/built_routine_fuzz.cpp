// The built-routine runner over any bytes in the data segment, INT 2Fh reaching the CD-ROM
// extension and a drive with a short disc in it, so that whatever request a routine sends is
// carried out; then time passes for a play it may have started.
//
// Input: byte 0 the routine's length n, then the routine (at offset 0100h of the data segment),
// then the bytes that lie from offset 0200h on, where a routine's request and control block can
// be found.

#include <algorithm>
#include <cstdlib>

#include "fuzz_game.h"
#include "hardware/disc_image.h"
#include "media/cue_sheet.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDiscSectors = 4;
constexpr double kPlay_s = 0.1;
constexpr std::uint16_t kRoutineOffset = 0x0100;
constexpr std::uint16_t kDataOffset = 0x0200;
constexpr std::size_t kMostDataBytes = 0x10000 - kDataOffset;

// A disc of one audio track of a few sectors, written once.
fs::path WriteDisc() {
  using vemko::fuzz::write_game_file;
  write_game_file(
      "routine-disc/audio.bin",
      std::string(static_cast<std::size_t>(kDiscSectors) * vemko::hw::kAudioSectorBytes, '\x11'));
  return write_game_file("routine-disc/disc.cue",
                         "FILE \"audio.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vemko;
  static const fs::path disc = WriteDisc();
  if (size == 0) return 0;
  const std::size_t routine_bytes = std::min<std::size_t>(data[0], size - 1);
  const std::uint8_t* routine = data + 1;
  const std::uint8_t* rest = routine + routine_bytes;
  const std::size_t rest_bytes = std::min(size - 1 - routine_bytes, kMostDataBytes);

  fuzz::FuzzGame run;
  auto opening = media::open_disc_image(disc);
  if (!opening.disc) std::abort();  // the fixed disc always opens
  run.machine.cd_drive().insert(std::move(opening.disc));

  auto& segment = run.platform.data_segment();
  for (std::size_t i = 0; i < routine_bytes; ++i)
    segment.write8(static_cast<std::uint16_t>(kRoutineOffset + i), routine[i]);
  for (std::size_t i = 0; i < rest_bytes; ++i)
    segment.write8(static_cast<std::uint16_t>(kDataOffset + i), rest[i]);
  fuzz::run_game([&] {
    segment.far_call(kRoutineOffset);
    run.machine.advance_to(run.clock.now_s() + kPlay_s);
  });
  return 0;
}
