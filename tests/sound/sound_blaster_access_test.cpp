/*
 * Exercises the routines that read the BLASTER text and drive the card's DSP and mixer. SoundRig
 * logs every port access, so a test calls a routine and compares the log, reads included, with the
 * exact sequence it expects. The port numbers are built from sbBase, which ReadBlasterSettings
 * normally fills; tests of a single routine store it themselves first. take() empties the log,
 * while writes_to() leaves it.
 */
#include "sound/sound_blaster_access.h"

#include <gtest/gtest.h>

#include <random>

#include "app/init_game.h"
#include "platform/program_end.h"
#include "sound/sound_fixture.h"

namespace vemko {
namespace {

using testing::In;
using testing::Out;
using testing::SoundRig;

TEST(ReadBlasterSettingsTest, EntriesAreReadByTheirRules) {
  struct Case {
    std::string blaster;
    std::int16_t base, irq, dma;  // starting from 7, 7, 7
  };
  const Case cases[] = {
      {"A220 I5 D1 H5 P330 T6", 0x220, 5, 1},
      {"A240 D3", 0x240, 7, 3},
      {"a220 i5 d1", 7, 7, 7},  // lower case is no entry
      {"D5 A220", 0x220, 7, 5},
      {"T3 H5 P330", 7, 7, 7},
      {"A220 A330", 0x330, 7, 7},  // a later match overwrites
      {"A2D0", 0x2D0, 7, 0},       // the D inside the A entry counts too
      {"AFFFF", 0xFFF, 7, 7},      // three digits at most
      {"Aff", 0xFF, 7, 7},         // hex digits of either case
      {"A22", 0x22, 7, 7},
      {"A2G0", 2, 7, 7},  // as far as the text forms a number
      {"A", 0, 7, 7},     // nothing after it: 0
      {"Ax I", 0, 0, 7},
      {"A 220", 0, 7, 7},
      {"I12", 7, 1, 7},  // one digit
      {"D9", 7, 7, 9},
      {"D-1", 7, 7, 0},
      {"XAB1", 0xB1, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blaster);
    SoundRig rig(c.blaster);
    rig.game.sbBase = rig.game.sbIrq = rig.game.sbDma = 7;
    ReadBlasterSettings(rig.game);
    EXPECT_EQ(rig.game.sbBase, c.base);
    EXPECT_EQ(rig.game.sbIrq, c.irq);
    EXPECT_EQ(rig.game.sbDma, c.dma);
    EXPECT_TRUE(rig.accesses.empty());
  }
}

// The limits follow from the digits taken: three hex digits reach 0xFFF at most, one decimal digit
// 9. The generator's fixed seed makes a failing value come back on the next run.
TEST(ReadBlasterSettingsTest, LongOrGarbageValuesStayInTheirRanges) {
  std::mt19937 random(12345);
  std::string values[] = {std::string(200, 'A'), std::string(200, 'D'), std::string(), ""};
  for (char& ch : values[2] = std::string(200, ' ')) ch = static_cast<char>(random());
  values[3] = "A220 " + std::string(195, '\xFF');
  for (const std::string& value : values) {
    SoundRig rig(value);
    ReadBlasterSettings(rig.game);
    EXPECT_GE(rig.game.sbBase, 0);
    EXPECT_LE(rig.game.sbBase, 0xFFF);
    EXPECT_GE(rig.game.sbIrq, 0);
    EXPECT_LE(rig.game.sbIrq, 9);
    EXPECT_GE(rig.game.sbDma, 0);
    EXPECT_LE(rig.game.sbDma, 9);
  }
}

TEST(ReadBlasterSettingsTest, MissingOrEmptyEndsThroughTheClosingScreenBeforeAnyCardAccess) {
  for (const std::optional<std::string>& blaster :
       {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    SCOPED_TRACE(blaster ? "empty" : "missing");
    SoundRig rig(blaster);
    EXPECT_THROW(ReadBlasterSettings(rig.game), platform::ProgramEnd);
    EXPECT_EQ(rig.text_row(1), "The Adventures of Vemko Brane Demo");
    EXPECT_TRUE(rig.writes_to(0x000, 0x0FF).empty());
    EXPECT_TRUE(rig.writes_to(0x200, 0x2FF).empty());
    EXPECT_EQ(rig.game.sbBase, 0);
  }
}

// Port 0x226 is base + 6. The four reads between writing 1 and 0 only pass time for the reset
// pulse; then 0x22E is read for status and 0x22A for the answer, where 0xAA means a DSP is there.
TEST(ResetDspTest, ResetsWithFourDelayReadsAndReadsEachAnswerPortOnce) {
  SoundRig rig;
  rig.game.sbBase = 0x220;
  EXPECT_TRUE(ResetDsp(rig.game));
  EXPECT_EQ(rig.take(), (std::vector<testing::Access>{
                            Out(0x226, 1), In(0x226, 0xFF), In(0x226, 0xFF), In(0x226, 0xFF),
                            In(0x226, 0xFF), Out(0x226, 0), In(0x22E, 0xFF), In(0x22A, 0xAA)}));
}

// The count is the same 8 as with a card: two writes, four delay reads and two answer reads, so a
// missing card is not polled for.
TEST(ResetDspTest, NoCardAtTheBaseIsNoAnswer) {
  SoundRig rig("A240", false);
  rig.game.sbBase = 0x240;
  EXPECT_FALSE(ResetDsp(rig.game));
  EXPECT_EQ(rig.accesses.size(), 8u);
}

// The DSP is ready when bit 7 of port base + 0xC reads 0, as in 0x7F. The value is cut to eight
// bits: 0x1A6 goes out as 0xA6.
TEST(WriteDspTest, WaitsForReadyThenWritesTheLowByte) {
  struct Case {
    std::int16_t value;
    std::uint8_t byte;
  };
  for (const Case& c : {Case{0xD1, 0xD1}, Case{0x1A6, 0xA6}, Case{-1, 0xFF}}) {
    SoundRig rig;
    rig.game.sbBase = 0x220;
    WriteDsp(rig.game, c.value);
    EXPECT_EQ(rig.take(), (std::vector<testing::Access>{In(0x22C, 0x7F), Out(0x22C, c.byte)}));
  }
}

TEST(WriteDspTest, ADspThatNeverGetsReadyIsGivenUpOnAfterItsBound) {
  SoundRig rig("A220", false);  // nothing answers: the port reads all ones
  rig.game.sbBase = 0x220;
  WriteDsp(rig.game, 0xD1);
  // The log holds reads and no write: the byte is dropped and the call returns instead of hanging
  // on a busy bit that stays set.
  ASSERT_EQ(rig.accesses.size(), static_cast<std::size_t>(kDspWriteTries));
  for (const auto& a : rig.accesses) EXPECT_EQ(a, In(0x22C, 0xFF));
}

TEST(SetSpeakerTest, SendsTheSingleSpeakerByte) {
  struct Case {
    std::int16_t flag;
    std::uint8_t byte;
  };
  // A nonzero flag, even a negative one, sends 0xD1 for on; 0 sends 0xD3 for off.
  for (const Case& c : {Case{1, 0xD1}, Case{-3, 0xD1}, Case{0, 0xD3}}) {
    SoundRig rig;
    rig.game.sbBase = 0x220;
    SetSpeaker(rig.game, c.flag);
    EXPECT_EQ(rig.writes_to(0x220, 0x22F), (std::vector<testing::Access>{Out(0x22C, c.byte)}));
    EXPECT_EQ(rig.card->speaker_on(), c.byte == 0xD1);
  }
}

TEST(MixerVolumeTest, LevelsGoToTheirRegistersUnmasked) {
  struct Case {
    bool master;
    std::int16_t left, right;
    std::uint8_t register_index, byte;
  };
  // The byte is left * 16 + right, added and then cut to eight bits: 15 and 17 give 240 + 17 =
  // 257, which leaves 0x01, where an OR would give 0xF1.
  const Case cases[] = {
      {false, 10, 10, 0x28, 0xAA}, {true, 10, 10, 0x22, 0xAA}, {false, 15, 0, 0x28, 0xF0},
      {true, 0, 15, 0x22, 0x0F},   {false, 16, 1, 0x28, 0x01},  // a level above 15 spills over
      {true, 15, 17, 0x22, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.byte});
    SoundRig rig;
    rig.game.sbBase = 0x220;
    std::int16_t left = c.left, right = c.right;
    if (c.master) {
      // The last argument is 0 to write the levels and 1 to read them back into left and right, so
      // a write has to leave both variables as they were.
      MasterVolume(rig.game, left, right, 0);
    } else {
      SetCdVolume(rig.game, left, right);
    }
    EXPECT_EQ(rig.take(),
              (std::vector<testing::Access>{Out(0x224, c.register_index), Out(0x225, c.byte)}));
    EXPECT_EQ(rig.card->mixer_register(c.register_index), c.byte);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
  }
}

TEST(MixerVolumeTest, ReadBackSplitsTheRegisterIntoItsLevels) {
  SoundRig rig;
  rig.game.sbBase = 0x220;
  rig.machine.ports().out(0x224, 0x22);
  rig.machine.ports().out(0x225, 0xA5);
  rig.take();
  std::int16_t left = 99, right = 99;
  MasterVolume(rig.game, left, right, 1);
  EXPECT_EQ(left, 10);
  EXPECT_EQ(right, 5);
  // 0xA5 splits into 0xA = 10 on the left and 5 on the right. The index is written once and the
  // data port read twice.
  EXPECT_EQ(rig.take(),
            (std::vector<testing::Access>{Out(0x224, 0x22), In(0x225, 0xA5), In(0x225, 0xA5)}));
}

// A BLASTER without an A entry leaves sbBase 0, where the DSP's ports would be the DMA
// controller's: the card routines touch no port at all.
TEST(NoCardBaseTest, CardRoutinesLeaveTheSystemBoardAlone) {
  // A short entry such as "A1" gives a base of 1. With base 0 the mixer's index and data ports
  // would be 4 and 5, which are the address and count registers of DMA channel 2.
  for (int base : {0, 0x001, 0x0F0}) {
    SCOPED_TRACE(base);
    SoundRig rig;
    rig.game.sbBase = static_cast<std::int16_t>(base);
    EXPECT_FALSE(ResetDsp(rig.game));
    WriteDsp(rig.game, 0x40);
    SetSpeaker(rig.game, 1);
    SetCdVolume(rig.game, 10, 10);
    std::int16_t left = 3, right = 4;
    MasterVolume(rig.game, left, right, 0);
    // The reading call stores nothing here, so the caller gets back the levels it passed in.
    MasterVolume(rig.game, left, right, 1);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 4);
    EXPECT_TRUE(rig.accesses.empty());
  }
}

TEST(InitGameSoundTest, ReadsTheSettingsThenSetsCdAndMasterToTen) {
  SoundRig rig("A220 I5 D1 T3");
  InitGame(rig.game);
  EXPECT_EQ(rig.game.sbBase, 0x220);
  EXPECT_EQ(rig.game.sbIrq, 5);
  EXPECT_EQ(rig.game.sbDma, 1);
  EXPECT_EQ(rig.writes_to(0x220, 0x22F),
            (std::vector<testing::Access>{Out(0x224, 0x28), Out(0x225, 0xAA), Out(0x224, 0x22),
                                          Out(0x225, 0xAA)}));
  EXPECT_FLOAT_EQ(rig.card->cd_gain().left, hw::mixer_level_gain(10));
  EXPECT_FLOAT_EQ(rig.card->master_gain().right, hw::mixer_level_gain(10));
}

TEST(InitGameSoundTest, WithoutBlasterTheGameEndsBeforeTheMixerIsTouched) {
  SoundRig rig(std::nullopt);
  EXPECT_THROW(InitGame(rig.game), platform::ProgramEnd);
  EXPECT_TRUE(rig.writes_to(0x200, 0x2FF).empty());
  // 0xCC is what the register holds before any write; a level of 10 would show as 0xAA.
  EXPECT_EQ(rig.card->mixer_register(0x28), 0xCC);
}

}  // namespace
}  // namespace vemko
