#pragma once
// A stand-in for the CD-ROM extension behind the data segment's INT 2Fh: it answers the three
// calls the game makes, keeps each request header as it was sent, and answers the disk
// information request with a lead-out of its own.

#include <cstdint>
#include <optional>
#include <vector>

#include "hardware/cpu_registers.h"
#include "hardware/memory.h"

namespace vemko::testing {

struct SentRequest {
  std::uint16_t drive;
  std::uint16_t segment, offset;
  std::vector<std::uint8_t> header;  // 26 bytes from the far address, as sent
  std::vector<std::uint8_t> block;   // the control block the header points to, as sent
};

class FakeRedirector {
 public:
  explicit FakeRedirector(hw::Memory& memory) : memory_(memory) {}

  // The lead-out that the disk information request answers (nothing: no disc, no answer).
  std::optional<std::array<std::uint8_t, 3>> lead_out_msf;  // minute, second, frame
  std::vector<hw::CpuRegisters> calls;                      // the registers at each INT 2Fh
  std::vector<SentRequest> requests;

  void operator()(hw::CpuRegisters& r) {
    calls.push_back(r);
    switch (r.ax) {
      case 0x1500:
        r.bx = 1;
        r.cx = 3;
        break;
      case 0x150B:
        r.bx = 0xADAD;
        break;
      case 0x1510: {
        SentRequest sent{r.cx, r.es, r.bx, {}, {}};
        for (int i = 0; i < 26; ++i) sent.header.push_back(at(r.es, r.bx, i));
        const auto block_offset =
            static_cast<std::uint16_t>(sent.header[14] | sent.header[15] << 8);
        const auto block_segment =
            static_cast<std::uint16_t>(sent.header[16] | sent.header[17] << 8);
        const int count = sent.header[2] == 132 ? 0 : sent.header[18];
        for (int i = 0; i < count; ++i) sent.block.push_back(at(block_segment, block_offset, i));
        requests.push_back(sent);
        if (sent.header[2] == 3 && lead_out_msf) {
          set(block_segment, block_offset, 3, (*lead_out_msf)[2]);
          set(block_segment, block_offset, 4, (*lead_out_msf)[1]);
          set(block_segment, block_offset, 5, (*lead_out_msf)[0]);
        }
        break;
      }
      default:
        break;
    }
  }

 private:
  std::uint8_t at(std::uint16_t segment, std::uint16_t offset, int i) const {
    return memory_.read8(hw::linear_address(segment, static_cast<std::uint16_t>(offset + i)));
  }
  void set(std::uint16_t segment, std::uint16_t offset, int i, std::uint8_t value) {
    memory_.write8(hw::linear_address(segment, static_cast<std::uint16_t>(offset + i)), value);
  }
  hw::Memory& memory_;
};

}  // namespace vemko::testing
