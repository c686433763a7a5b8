#include "host/sound/audio_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace vemko::host {
namespace {

constexpr std::size_t kFade = AudioRing::kFadeFrames;

// Frames numbered from `first`: left = n, right = -n.
std::vector<std::int16_t> frames(int first, int count) {
  std::vector<std::int16_t> v;
  for (int n = first; n < first + count; ++n) {
    v.push_back(static_cast<std::int16_t>(n));
    v.push_back(static_cast<std::int16_t>(-n));
  }
  return v;
}

// A tone of 1 kHz as sine on the left and cosine on the right, from frame `first` on: its phase
// is there in every frame, whatever its level.
std::vector<std::int16_t> tone(int first, int count) {
  std::vector<std::int16_t> v;
  for (int n = first; n < first + count; ++n) {
    const double phase = 2 * std::numbers::pi * 1000.0 * n / 44100;
    v.push_back(static_cast<std::int16_t>(std::lround(10000 * std::sin(phase))));
    v.push_back(static_cast<std::int16_t>(std::lround(10000 * std::cos(phase))));
  }
  return v;
}

std::vector<std::int16_t> pop_all(AudioRing& ring) {
  std::vector<std::int16_t> out(2 * ring.frames_waiting());
  ring.pop(out);
  return out;
}

// Where the tone's phase jumps between two frames that are both loud enough to show it: a frame
// dropped or repeated outside a fade. A fade takes the sound down to near nothing first.
int phase_jumps(const std::vector<std::int16_t>& stereo) {
  const double step = 2 * std::numbers::pi * 1000.0 / 44100;
  int jumps = 0;
  for (std::size_t i = 1; i < stereo.size() / 2; ++i) {
    const double l0 = stereo[2 * i - 2], r0 = stereo[2 * i - 1];
    const double l1 = stereo[2 * i], r1 = stereo[2 * i + 1];
    if (std::hypot(l0, r0) < 1000 || std::hypot(l1, r1) < 1000) continue;
    const double turn = std::atan2(l1 * r0 - r1 * l0, l1 * l0 + r1 * r0);
    jumps += std::abs(turn - step) > 0.03;
  }
  return jumps;
}

TEST(AudioRingTest, PopGivesFramesInOrderAcrossTheWrap) {
  AudioRing ring(8);
  std::vector<std::int16_t> out(2 * 5);
  ring.push(frames(1, 5));
  EXPECT_EQ(ring.pop(out), 5u);
  EXPECT_EQ(out, frames(1, 5));
  ring.push(frames(6, 6));  // wraps round the end of the storage
  EXPECT_EQ(ring.frames_waiting(), 6u);
  std::vector<std::int16_t> all(2 * 6);
  EXPECT_EQ(ring.pop(all), 6u);
  EXPECT_EQ(all, frames(6, 6));
  EXPECT_EQ(ring.frames_dropped(), 0u);
}

TEST(AudioRingTest, AnUnderrunIsSilence) {
  AudioRing ring(8);
  ring.push(frames(1, 2));
  std::vector<std::int16_t> out(2 * 4, 99);
  EXPECT_EQ(ring.pop(out), 2u);
  EXPECT_EQ(out, (std::vector<std::int16_t>{1, -1, 2, -2, 0, 0, 0, 0}));
  EXPECT_EQ(ring.pop(out), 0u);
  EXPECT_EQ(out, std::vector<std::int16_t>(8, 0));
}

// A full ring keeps the next frames the reader would have heard, faded out, and after them the
// newest, faded in: the oldest behind the fade out go.
TEST(AudioRingTest, WhenFullTheOldestFramesGoBehindAFade) {
  struct Case {
    const char* name;
    std::vector<int> pushes;  // frames pushed each time, numbered on from 1
    int first_after;          // the first frame after the fade out
    std::size_t faded_out;    // its frames: none where the ring held nothing to fade from
  };
  constexpr int kRing = 1000;
  const Case cases[] = {
      {"fills exactly", {500, 500}, 0, 0},
      {"one over", {500, 501}, 1 + kFade + 1, kFade},
      {"many small", {300, 300, 300, 300}, 1 + kFade + 200, kFade},
      {"one block longer than the ring", {2000}, 1001, 0},
      {"a long block after some", {200, 1500}, 1 + kFade + 700, kFade},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioRing ring(kRing);
    int next = 1;
    for (int n : c.pushes) {
      ring.push(frames(next, n));
      next += n;
    }
    const int pushed = next - 1;
    ASSERT_EQ(ring.frames_waiting(), static_cast<std::size_t>(std::min(pushed, kRing)));
    EXPECT_EQ(ring.frames_dropped(), static_cast<std::uint64_t>(std::max(pushed - kRing, 0)));
    const std::vector<std::int16_t> out = pop_all(ring);
    if (c.first_after == 0) {
      EXPECT_EQ(out, frames(1, pushed));
      continue;
    }
    // The fade out: the frames that were next, ever quieter.
    const std::size_t faded = c.faded_out;
    for (std::size_t i = 0; i < faded; ++i) {
      const int n = 1 + static_cast<int>(i);
      EXPECT_NEAR(out[2 * i], n * static_cast<double>(faded - i) / static_cast<double>(faded + 1),
                  1.0)
          << i;
    }
    // Then the newest frames, rising from nothing to their own level.
    for (std::size_t i = 0; i < kFade; ++i) {
      const int n = c.first_after + static_cast<int>(i);
      EXPECT_NEAR(out[2 * (faded + i)], n * static_cast<double>(i + 1) / (kFade + 1), 1.0) << i;
    }
    const std::size_t rest = kRing - faded - kFade;
    EXPECT_EQ(std::vector<std::int16_t>(out.begin() + 2 * (faded + kFade), out.end()),
              frames(pushed - static_cast<int>(rest) + 1, static_cast<int>(rest)));
  }
}

// A tone through a ring that overflows while it is read, once or many times before the reader
// comes back (a device that stalled), and a level cut while it plays: what the reader hears
// is the tone, with no frame dropped but under a fade.
TEST(AudioRingTest, NoDropIsHeardAsASplice) {
  struct Case {
    const char* name;
    int stalled_pushes;  // pushes of 220 frames beyond the limit while the reader is away
    bool splice_to;      // cut to a level rather than pushed beyond the limit
  };
  for (const Case& c : {Case{"one push over", 1, false}, Case{"a stall of many", 300, false},
                        Case{"cut to a level", 0, true}}) {
    SCOPED_TRACE(c.name);
    constexpr std::size_t kLimit = 2000;
    AudioRing ring(88200);
    std::vector<std::int16_t> heard, out(2 * 220);
    int next = 0;
    for (int i = 0; i < 10; ++i, next += 220) {
      ring.push(tone(next, 220), kLimit);
      ring.pop(out);
      heard.insert(heard.end(), out.begin(), out.end());
    }
    for (int i = 0; i < 9; ++i, next += 220) ring.push(tone(next, 220), kLimit);  // 1980 waiting
    for (int i = 0; i < c.stalled_pushes; ++i, next += 220) ring.push(tone(next, 220), kLimit);
    if (c.splice_to) {
      EXPECT_EQ(ring.splice_to(300), 1680u);
    }
    EXPECT_GE(ring.splices(), 1u);
    const std::vector<std::int16_t> rest = pop_all(ring);
    heard.insert(heard.end(), rest.begin(), rest.end());
    EXPECT_EQ(phase_jumps(heard), 0);
    // Nor a step larger than the tone's own, 2 pi 1000 / 44100 of its amplitude: no cut.
    int largest_step = 0;
    for (std::size_t i = 2; i < heard.size(); ++i) {
      largest_step = std::max(largest_step, std::abs(heard[i] - heard[i - 2]));
    }
    EXPECT_LT(largest_step, 1500);
    // One fade, whatever the pushes: never quiet for longer than a fade out and in.
    std::size_t quiet = 0, longest = 0;
    for (std::size_t i = 0; i < heard.size() / 2; ++i) {
      quiet = std::hypot(heard[2 * i], heard[2 * i + 1]) < 9000 ? quiet + 1 : 0;
      longest = std::max(longest, quiet);
    }
    EXPECT_LE(longest, 2 * kFade);
    EXPECT_GE(longest, kFade / 4);
  }
}

// Only a run of silence in both channels long enough to be silence goes, all of it but its
// last frame: never a zero frame a wave passes through, nor one channel's silence beside a
// sound in the other.
TEST(AudioRingTest, SkipSilenceTakesOnlyRealSilence) {
  struct Case {
    std::string name;
    std::vector<std::int16_t> ring;
    std::size_t max;
    std::size_t skipped;
  };
  const auto zeros = [](std::size_t frames) { return std::vector<std::int16_t>(2 * frames, 0); };
  const auto then = [](std::vector<std::int16_t> a, const std::vector<std::int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<std::int16_t> right_only(2 * 500, 0), left_only(2 * 500, 0);
  for (std::size_t i = 0; i < 500; ++i) {
    right_only[2 * i + 1] = 8000;
    left_only[2 * i] = -8000;
  }
  const Case cases[] = {
      {"a wave through zero", then(zeros(1), frames(1, 500)), 400, 0},
      {"a short run", then(zeros(AudioRing::kSilentRunFrames - 1), frames(1, 500)), 400, 0},
      {"a run of silence", then(zeros(300), frames(1, 500)), 400, 299},
      {"no more than asked", then(zeros(300), frames(1, 500)), 100, 100},
      {"silence that goes on", zeros(800), 400, 400},
      {"sound on the right only", right_only, 400, 0},
      {"sound on the left only", left_only, 400, 0},
      {"sound first", then(frames(1, 10), zeros(500)), 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioRing ring(2000);
    ring.push(c.ring);
    EXPECT_EQ(ring.skip_silence(c.max), c.skipped);
    EXPECT_EQ(ring.frames_waiting(), c.ring.size() / 2 - c.skipped);
    const std::vector<std::int16_t> rest = pop_all(ring);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), c.ring.end() - rest.size()));
  }
  EXPECT_TRUE(is_silent(zeros(10)));
  EXPECT_FALSE(is_silent(std::vector<std::int16_t>{0, 0, 0, 1}));
  EXPECT_FALSE(is_silent(std::vector<std::int16_t>{1, 0, 0, 0}));
}

// A reader that starts afresh has nothing to fade from: the frames go as they are.
// The silence handed over since the last sound counts what was handed, kept or not: a top up
// that keeps nothing of a silent block still says that silence followed; a sound ends the count,
// and the silence at the end of its own block begins the next.
TEST(AudioRingTest, TheSilenceHandedOverCountsFromTheLastSound) {
  AudioRing ring(1000);
  EXPECT_EQ(ring.silence_handed_frames(), 0u);
  std::vector<std::int16_t> sound_then_quiet = frames(1, 100);
  sound_then_quiet.resize(sound_then_quiet.size() + 2 * 30, 0);
  ring.push(sound_then_quiet);
  EXPECT_EQ(ring.silence_handed_frames(), 30u);
  const std::vector<std::int16_t> quiet(2 * 50, 0);
  ring.top_up(quiet, 10);  // the ring holds more than 10: nothing is kept
  EXPECT_EQ(ring.frames_waiting(), 130u);
  EXPECT_EQ(ring.silence_handed_frames(), 80u);
  // A channel that sounds alone is a sound.
  std::vector<std::int16_t> right_only(2 * 20, 0);
  right_only.back() = 500;
  ring.push(right_only);
  EXPECT_EQ(ring.silence_handed_frames(), 0u);
}

TEST(AudioRingTest, DiscardDropsTheOldestAsTheyAre) {
  AudioRing ring(1000);
  ring.push(frames(1, 800));
  EXPECT_EQ(ring.discard_to(300), 500u);
  EXPECT_EQ(ring.discard_to(400), 0u);
  EXPECT_EQ(pop_all(ring), frames(501, 300));
  EXPECT_EQ(ring.splices(), 0u);
}

}  // namespace
}  // namespace vemko::host
