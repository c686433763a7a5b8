#include "media/arriving_disc.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "media/sound_track_file.h"
#include "support/disc_files.h"
#include "support/temp_dir.h"

namespace vemko::media {
namespace {

using hw::DiscTrack;
using State = ArrivingDisc::TrackArrival::State;
using testing::read_sector;
using testing::Sector;

// Three tracks of four sectors, each in a file of its own whose pattern is numbered by the disc's
// sectors from the first track's pregap (sector -2), so that a sector read from another track or
// another place shows.
constexpr std::array<DiscTrack, 3> kTracks{{
    {1, true, -2, 0, 2},
    {2, true, 2, 3, 6},
    {3, true, 6, 6, 10},
}};

Sector pattern_of(std::int32_t sector) {
  Sector samples{};
  for (int f = 0; f < testing::kTestSectorFrames; ++f) {
    const float value = static_cast<float>(testing::pattern_sample(sector + 2, f)) / 32768.0f;
    samples[static_cast<std::size_t>(2 * f)] = value;
    samples[static_cast<std::size_t>(2 * f + 1)] = -value;
  }
  return samples;
}

class ArrivingDiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const DiscTrack& track : kTracks) {
      testing::write_pattern_sound(dir, "t" + std::to_string(track.number) + ".wav", SF_FORMAT_WAV,
                                   track.end_sector - track.first_sector, track.first_sector + 2);
    }
  }

  // A disc whose track i answers states[i] when asked, with its file when it says kArrived;
  // asks[i] counts the questions.
  ArrivingDisc disc_answering(const std::vector<State>& states) {
    return ArrivingDisc(
        {kTracks.begin(), kTracks.end()},
        [this, states](std::size_t track) -> ArrivingDisc::TrackArrival {
          ++asks[track];
          if (states[track] != State::kArrived) return {states[track], {}, 0};
          const auto name = "t" + std::to_string(kTracks[track].number) + ".wav";
          return {State::kArrived, open_sound_track_file(dir.path() / name).file, 0};
        });
  }

  testing::TempDir dir;
  std::array<int, 3> asks{};
};

// Each track on its own: coming, it holds the drive (not ready) and is silence; arrived, it is
// ready and its own sectors; never coming, it is ready silence, so the drive plays past it.
TEST_F(ArrivingDiscTest, EachTrackIsReadyAndSoundsAsItsOwnArrivalSays) {
  struct Case {
    const char* what;
    std::vector<State> states;
  };
  const Case cases[] = {
      {"nothing has come", {State::kComing, State::kComing, State::kComing}},
      {"the first track alone", {State::kArrived, State::kComing, State::kComing}},
      {"the second track before the first", {State::kComing, State::kArrived, State::kComing}},
      {"the first lost, the second there", {State::kNever, State::kArrived, State::kComing}},
      {"all there but the last, lost", {State::kArrived, State::kArrived, State::kNever}},
      {"all there", {State::kArrived, State::kArrived, State::kArrived}},
  };
  const Sector silence{};
  for (const Case& c : cases) {
    asks = {};
    ArrivingDisc disc = disc_answering(c.states);
    for (std::size_t t = 0; t < kTracks.size(); ++t) {
      for (std::int32_t s = kTracks[t].first_sector; s < kTracks[t].end_sector; ++s) {
        EXPECT_EQ(disc.sector_ready(s), c.states[t] != State::kComing)
            << c.what << ", sector " << s;
        EXPECT_EQ(read_sector(disc, s), c.states[t] == State::kArrived ? pattern_of(s) : silence)
            << c.what << ", sector " << s;
      }
      EXPECT_EQ(disc.arrived(t), c.states[t] == State::kArrived) << c.what << ", track " << t;
      // Asked for each sector while it is coming, once when it has answered.
      const int sectors = kTracks[t].end_sector - kTracks[t].first_sector;
      EXPECT_EQ(asks[t], c.states[t] == State::kComing ? sectors : 1) << c.what << ", track " << t;
    }
    // Outside every track there is nothing to wait for.
    EXPECT_TRUE(disc.sector_ready(-3)) << c.what;
    EXPECT_TRUE(disc.sector_ready(10)) << c.what;
    EXPECT_EQ(read_sector(disc, 10), silence) << c.what;
  }
}

// A track that arrives later: asked again until it comes, then its sectors from where the drive
// waited; one that says it arrived without a file is one that will not come.
TEST_F(ArrivingDiscTest, ATrackComesWhenItsArrivalSaysSoAndNotBefore) {
  std::vector<State> states{State::kComing, State::kComing, State::kComing};
  int asked = 0;
  ArrivingDisc disc(
      {kTracks.begin(), kTracks.end()}, [&](std::size_t track) -> ArrivingDisc::TrackArrival {
        ++asked;
        if (track == 2) return {State::kArrived, nullptr, 0};
        if (states[track] != State::kArrived) return {};
        return {State::kArrived, open_sound_track_file(dir.path() / "t2.wav").file, 0};
      });
  EXPECT_FALSE(disc.sector_ready(4));
  EXPECT_FALSE(disc.sector_ready(4));
  EXPECT_EQ(asked, 2);
  states[1] = State::kArrived;
  EXPECT_TRUE(disc.sector_ready(4));
  EXPECT_EQ(read_sector(disc, 4), pattern_of(4));
  EXPECT_TRUE(disc.sector_ready(5));
  EXPECT_EQ(asked, 3);
  // Track 1 still comes; track 3's arrival has no file: silence, ready, asked once.
  EXPECT_FALSE(disc.sector_ready(0));
  EXPECT_TRUE(disc.sector_ready(7));
  EXPECT_TRUE(disc.sector_ready(8));
  EXPECT_FALSE(disc.arrived(2));
  EXPECT_EQ(read_sector(disc, 7), Sector{});
  EXPECT_EQ(asked, 5);
}

// A track that comes in parts (the second track, sectors 2..5): each part's sectors are ready and
// its own, the drive waits at the first sector past it and asks again there, a "not yet" keeps
// the part there is, and the whole track ends the asking.
TEST_F(ArrivingDiscTest, ATrackInPartsIsReadyAsFarAsItsPartsHaveCome) {
  struct Answer {
    State state;
    std::int64_t ready_sectors;
  };
  Answer answer{State::kComing, 0};
  int asked = 0;
  int waits = 0;
  ArrivingDisc disc(
      {kTracks.begin(), kTracks.end()},
      [&](std::size_t track) -> ArrivingDisc::TrackArrival {
        if (track != 1) return {State::kNever, {}, 0};
        ++asked;
        if (answer.state == State::kComing) return {};
        return {answer.state, open_sound_track_file(dir.path() / "t2.wav").file, 0,
                answer.ready_sectors};
      },
      [&](std::size_t track) {
        EXPECT_EQ(track, 1u);
        ++waits;
      });
  const Sector silence{};
  struct Step {
    Answer answer;
    std::vector<bool> ready;  // sectors 2..5
    int asked;                // questions so far
    bool arrived;             // in a file, whole or in part
  };
  const Step steps[] = {
      {{State::kComing, 0}, {false, false, false, false}, 4, false},
      // Its first sector came: ready; each sector past it asks again.
      {{State::kArriving, 1}, {true, false, false, false}, 8, true},
      // "Not yet" keeps the sector that came.
      {{State::kComing, 0}, {true, false, false, false}, 11, true},
      {{State::kArriving, 3}, {true, true, true, false}, 13, true},
      // Whole: nothing more is asked.
      {{State::kArrived, 0}, {true, true, true, true}, 14, true},
  };
  for (const Step& step : steps) {
    answer = step.answer;
    for (std::int32_t s = 2; s < 6; ++s) {
      const bool ready = step.ready[static_cast<std::size_t>(s - 2)];
      const int waits_before = waits;
      EXPECT_EQ(disc.sector_ready(s), ready) << "sector " << s << ", asked " << step.asked;
      // The drive's wait is told of each sector not there, and only of those.
      EXPECT_EQ(waits - waits_before, ready ? 0 : 1) << "sector " << s << ", asked " << step.asked;
      if (ready) {
        EXPECT_EQ(read_sector(disc, s), pattern_of(s)) << "sector " << s;
      }
      if (!step.arrived) {
        EXPECT_EQ(read_sector(disc, s), silence) << "sector " << s;
      }
    }
    EXPECT_EQ(asked, step.asked);
    EXPECT_EQ(disc.arrived(1), step.arrived) << "asked " << step.asked;
  }
}

}  // namespace
}  // namespace vemko::media
