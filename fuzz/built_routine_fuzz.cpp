// The built-routine runner over any bytes in the data segment, INT 2Fh reaching the CD-ROM
// extension and a drive with a short disc in it, so that whatever request a routine sends is
// carried out; then time passes for a play it may have started.

#include <array>

#include "fuzz_game.h"
#include "hardware/disc_image.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDiscSectors = 4;
constexpr double kPlay_s = 0.1;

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
  fuzz::FuzzGame run;
  auto opening = hw::open_disc_image(disc);
  if (!opening.disc) std::abort();  // the fixed disc always opens
  run.machine.cd_drive().insert(std::move(opening.disc));

  auto& segment = run.platform.data_segment();
  const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(size, 0xFF00));
  if (length == 0) return 0;
  const std::uint16_t code = segment.allocate(length);
  if (code == 0) return 0;
  for (std::uint16_t i = 0; i < length; ++i)
    segment.write8(static_cast<std::uint16_t>(code + i), data[i]);
  fuzz::run_game([&] {
    segment.far_call(code);
    run.machine.advance_to(run.clock.now_s() + kPlay_s);
  });
  return 0;
}
