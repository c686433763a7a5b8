#include "host/audio_ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemko::host {
namespace {

// Frames numbered from `first`: left = n, right = -n.
std::vector<std::int16_t> frames(int first, int count) {
  std::vector<std::int16_t> v;
  for (int n = first; n < first + count; ++n) {
    v.push_back(static_cast<std::int16_t>(n));
    v.push_back(static_cast<std::int16_t>(-n));
  }
  return v;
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

TEST(AudioRingTest, WhenFullTheOldestFramesGo) {
  struct Case {
    const char* name;
    std::vector<int> pushes;  // frames pushed each time, numbered on from 1
    int first_kept;
  };
  const Case cases[] = {
      {"fills exactly", {4, 4}, 1},
      {"one over", {4, 5}, 2},
      {"many small", {3, 3, 3, 3}, 5},
      {"one block longer than the ring", {20}, 13},
      {"a long block after some", {2, 10}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioRing ring(8);
    int next = 1;
    for (int n : c.pushes) {
      ring.push(frames(next, n));
      next += n;
    }
    const int kept = next - c.first_kept;
    EXPECT_EQ(ring.frames_waiting(), static_cast<std::size_t>(kept));
    EXPECT_EQ(ring.frames_dropped(), static_cast<std::uint64_t>(c.first_kept - 1));
    std::vector<std::int16_t> out(2 * kept);
    ring.pop(out);
    EXPECT_EQ(out, frames(c.first_kept, kept));
  }
}

}  // namespace
}  // namespace vemko::host
