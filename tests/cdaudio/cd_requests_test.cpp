#include "cdaudio/cd_requests.h"

#include <gtest/gtest.h>

#include <vector>

#include "hardware/cd_drive.h"
#include "hardware/cd_rom_extension.h"
#include "media/cue_sheet.h"
#include "platform/program_end.h"
#include "support/disc_files.h"
#include "support/fake_redirector.h"
#include "support/game_fixture.h"

namespace vemko {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(DiscSectorsTest, TheLeadOutAsASectorCountAndItsBytes) {
  struct Case {
    std::int32_t minute, second, frame;
    std::int32_t sectors;
    std::array<std::uint8_t, 4> count;
  };
  const Case cases[] = {
      {60, 0, 0, 269850, {26, 30, 4, 0}}, {74, 33, 12, 335337, {233, 29, 5, 0}},
      {0, 2, 0, 0, {0, 0, 0, 0}},         {0, 0, 0, -150, {0, 0, 0, 0}},
      {0, 1, 74, -1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiscSectors(c.minute, c.second, c.frame), c.sectors);
    EXPECT_EQ(SectorCountBytes(c.sectors), c.count) << c.sectors;
  }
}

class CdRequestsTest : public testing::GameFixture {
 protected:
  CdRequestsTest() {
    platform.data_segment().set_interrupt_2f([this](hw::CpuRegisters& r) { redirector(r); });
  }

  // Header bytes 14..17 as the far address they hold.
  static std::pair<std::uint16_t, std::uint16_t> transfer_address(const Bytes& header) {
    return {static_cast<std::uint16_t>(header[14] | header[15] << 8),
            static_cast<std::uint16_t>(header[16] | header[17] << 8)};
  }

  testing::FakeRedirector redirector{machine.memory()};
};

TEST_F(CdRequestsTest, TheResetRequestPointsAtItsOneByteBlock) {
  ResetCdDrive(game);
  ASSERT_EQ(redirector.requests.size(), 1u);
  const testing::SentRequest& reset = redirector.requests[0];
  EXPECT_EQ(reset.drive, 3);
  EXPECT_EQ(reset.segment, platform.data_segment().segment());
  Bytes expected(26, 0);
  expected[0] = 26;
  expected[2] = 12;
  const auto [offset, segment] = transfer_address(reset.header);
  expected[14] = static_cast<std::uint8_t>(offset & 0xFF);
  expected[15] = static_cast<std::uint8_t>(offset >> 8);
  expected[16] = static_cast<std::uint8_t>(segment & 0xFF);
  expected[17] = static_cast<std::uint8_t>(segment >> 8);
  expected[18] = 1;
  EXPECT_EQ(reset.header, expected);
  EXPECT_EQ(segment, platform.data_segment().segment());
  EXPECT_NE(offset, reset.offset);
  EXPECT_EQ(reset.block, Bytes{2});
}

TEST_F(CdRequestsTest, PlayResetsAsksForTheDiskAndPlaysItsSectorsFromZero) {
  struct Case {
    std::array<std::uint8_t, 3> lead_out;  // minute, second, frame
    Bytes count;
  };
  const Case cases[] = {
      {{60, 0, 0}, {26, 30, 4, 0}},
      {{74, 33, 12}, {233, 29, 5, 0}},
      {{0, 2, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    redirector.requests.clear();
    redirector.lead_out_msf = c.lead_out;
    PlayCdAudio(game);
    ASSERT_EQ(redirector.requests.size(), 3u);
    const Bytes& reset = redirector.requests[0].header;
    const Bytes& info = redirector.requests[1].header;
    const Bytes& play = redirector.requests[2].header;
    EXPECT_EQ(reset[0], 26);
    EXPECT_EQ(reset[2], 12);

    Bytes expected_info(26, 0);
    expected_info[0] = 13;
    expected_info[2] = 3;
    for (int i = 14; i < 18; ++i) expected_info[static_cast<std::size_t>(i)] = info[i];
    expected_info[18] = 7;
    EXPECT_EQ(info, expected_info);
    EXPECT_EQ(redirector.requests[1].block, (Bytes{10, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(transfer_address(info).second, platform.data_segment().segment());

    // The play request is 22 bytes; what the fake read past them is not the game's.
    const Bytes play_bytes(play.begin(), play.begin() + 22);
    Bytes expected_play(22, 0);
    expected_play[0] = 12;
    expected_play[2] = 132;
    for (int i = 0; i < 4; ++i) expected_play[static_cast<std::size_t>(18 + i)] = c.count[i];
    EXPECT_EQ(play_bytes, expected_play) << int{c.lead_out[0]} << ":" << int{c.lead_out[1]};
  }
}

TEST_F(CdRequestsTest, WithNoDiskInformationThePlayAsksForNoSectors) {
  redirector.lead_out_msf.reset();
  PlayCdAudio(game);
  ASSERT_EQ(redirector.requests.size(), 3u);
  const Bytes& play = redirector.requests[2].header;
  EXPECT_EQ(Bytes(play.begin() + 18, play.begin() + 22), (Bytes{0, 0, 0, 0}));
}

TEST_F(CdRequestsTest, WithoutTheRedirectorBothEndTheProgramAtOnceWithoutTheClosingScreen) {
  platform.display().set_graphics_mode();
  for (auto operation : {&PlayCdAudio, &ResetCdDrive}) {
    platform.data_segment().set_interrupt_2f({});
    try {
      operation(game);
      ADD_FAILURE() << "the program went on";
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(machine.vga().mode(), hw::Vga::Mode::kGraphics320x200);
  }
  // A redirector that answers the drive letters but not the check ends it too, before any
  // request is sent.
  platform.data_segment().set_interrupt_2f([this](hw::CpuRegisters& r) {
    if (r.ax != 0x150B) redirector(r);
  });
  EXPECT_THROW(PlayCdAudio(game), platform::ProgramEnd);
  EXPECT_TRUE(redirector.requests.empty());
}

// The game's requests through the real extension and drive, as the program wires them.
TEST_F(CdRequestsTest, TheDriveReallyPlaysTheDiscAndStopsOnReset) {
  testing::TempDir discs;
  testing::write_wav(discs, "tone.wav", 44100, 2, 44100,
                     [](std::int64_t f, int) { return testing::tone_sample(1000.0, f); });
  media::DiscOpening opening = media::open_disc_image(
      discs.write("tone.cue", "FILE \"tone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"));
  ASSERT_TRUE(opening.disc) << opening.error;
  hw::CdDrive drive(machine.memory());
  drive.insert(std::move(opening.disc));
  hw::CdRomExtension extension(machine.memory(), drive, true);
  std::vector<hw::MscdexCall> calls;
  extension.set_observer([&calls](const hw::MscdexCall& call) { calls.push_back(call); });
  platform.data_segment().set_interrupt_2f(
      [&extension](hw::CpuRegisters& r) { extension.interrupt_2f(r); });

  PlayCdAudio(game);
  EXPECT_TRUE(drive.playing());
  ASSERT_EQ(calls.size(), 5u);
  // The disk information came back: 00:03:00, 75 sectors.
  EXPECT_EQ(calls[3].block, (Bytes{10, 1, 1, 0, 3, 0, 0}));
  EXPECT_EQ(Bytes(calls[4].header.begin() + 18, calls[4].header.end()), (Bytes{75, 0, 0, 0}));
  std::vector<float> stereo(2 * 441, 0.0f);
  drive.render(stereo);
  EXPECT_NEAR(stereo[2 * 10], testing::tone_sample(1000.0, 10), 1e-3);

  ResetCdDrive(game);
  EXPECT_FALSE(drive.playing());
}

}  // namespace
}  // namespace vemko
