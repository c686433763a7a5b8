#pragma once
// A game on a headless machine with a Sound Blaster at 0x220 on DMA channel 1 (or no card), the
// game's environment holding the BLASTER given (or none), and every port access kept in order.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hardware/dma8237.h"
#include "hardware/sound_blaster.h"
#include "support/game_fixture.h"
#include "support/text_rows.h"

namespace vemko::testing {

struct Access {
  bool is_write;
  std::uint16_t port;
  std::uint8_t value;
  bool operator==(const Access&) const = default;
};
inline Access Out(std::uint16_t port, std::uint8_t value) { return {true, port, value}; }
inline Access In(std::uint16_t port, std::uint8_t value) { return {false, port, value}; }
inline std::ostream& operator<<(std::ostream& os, const Access& a) {
  char text[16];
  std::snprintf(text, sizeof text, "%s %04X %02X", a.is_write ? "out" : "in ", a.port, a.value);
  return os << text;
}

inline std::map<std::string, std::string> BlasterEnvironment(std::optional<std::string> blaster) {
  std::map<std::string, std::string> environment;
  if (blaster) environment["BLASTER"] = *blaster;
  return environment;
}

class SoundRig : public GameRig {
 public:
  explicit SoundRig(std::optional<std::string> blaster = "A220 I5 D1 T3", bool card_present = true)
      : GameRig({.machine = hw::MachineConfig{card_present},
                 .environment = BlasterEnvironment(blaster)}) {
    machine.ports().set_observer([this](const hw::PortAccess& a) {
      accesses.push_back({a.is_write, a.port, a.value});
    });
  }

  // The accesses so far, then forgets them.
  std::vector<Access> take() { return std::exchange(accesses, {}); }
  // The writes among the accesses to the ports in [first, last].
  std::vector<Access> writes_to(std::uint16_t first, std::uint16_t last) const {
    std::vector<Access> found;
    for (const Access& a : accesses)
      if (a.is_write && a.port >= first && a.port <= last) found.push_back(a);
    return found;
  }
  // The writes to the DMA controller and its page registers, in order.
  std::vector<Access> dma_writes() const {
    std::vector<Access> found;
    for (const Access& a : accesses)
      if (a.is_write && (a.port <= 0x0F || (a.port >= 0x80 && a.port <= 0x8F))) found.push_back(a);
    return found;
  }
  // A text-mode row as characters, trailing blanks cut.
  std::string text_row(int row) const { return TextRow(machine.memory(), row); }

  hw::Dma8237& dma = machine.dma();
  hw::SoundBlaster* card = machine.sound_card();
  std::vector<Access> accesses;
};

}  // namespace vemko::testing
