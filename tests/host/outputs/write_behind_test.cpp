#include "host/outputs/write_behind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <numeric>
#include <vector>

namespace vemko::host {
namespace {

using namespace std::chrono_literals;

// Blocks of 1 to 37 samples counting up from 0, as a mixer's blocks of varying length.
std::vector<std::vector<std::int16_t>> counting_blocks(int count) {
  std::vector<std::vector<std::int16_t>> blocks;
  std::int16_t next = 0;
  for (int b = 0; b < count; ++b) {
    std::vector<std::int16_t> block(1 + b % 37);
    for (auto& s : block) s = next++;
    blocks.push_back(std::move(block));
  }
  return blocks;
}

TEST(WriteBehindTest, EveryBlockIsWrittenWholeAndInOrderBeforeItEnds) {
  std::vector<std::int16_t> written;  // touched by the writing thread alone until it has ended
  const auto blocks = counting_blocks(2000);
  {
    WriteBehind<std::int16_t> behind([&](std::span<const std::int16_t> s) {
      written.insert(written.end(), s.begin(), s.end());
    });
    for (const auto& block : blocks) behind.post(block);
  }
  std::vector<std::int16_t> want;
  for (const auto& block : blocks) want.insert(want.end(), block.begin(), block.end());
  EXPECT_EQ(written, want);
}

TEST(WriteBehindTest, APostNeverWaitsForAWriteThatIsHeldUp) {
  std::mutex m;
  std::condition_variable cv;
  bool disk_free = false;
  std::size_t samples = 0;
  WriteBehind<std::int16_t> behind([&](std::span<const std::int16_t> s) {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return disk_free; });  // a disk that does not answer
    samples += s.size();
  });
  // The first write is held up; every post after it must still come back, though nothing is
  // written meanwhile. A post that waited for the disk would never return.
  const auto posting = std::async(std::launch::async, [&] {
    for (const auto& block : counting_blocks(500)) behind.post(block);
  });
  EXPECT_EQ(posting.wait_for(10s), std::future_status::ready);
  {
    std::lock_guard lock(m);
    disk_free = true;
  }
  cv.notify_all();
  behind.drain();
  std::size_t want = 0;
  for (const auto& block : counting_blocks(500)) want += block.size();
  std::lock_guard lock(m);
  EXPECT_EQ(samples, want);
}

TEST(WriteBehindTest, DrainReturnsOnceWhatCameBeforeItIsWritten) {
  std::mutex m;
  std::vector<std::int16_t> written;
  WriteBehind<std::int16_t> behind([&](std::span<const std::int16_t> s) {
    std::lock_guard lock(m);
    written.insert(written.end(), s.begin(), s.end());
  });
  std::vector<std::int16_t> want;
  for (int round = 0; round < 50; ++round) {
    for (const auto& block : counting_blocks(round + 1)) {
      behind.post(block);
      want.insert(want.end(), block.begin(), block.end());
    }
    behind.drain();
    std::lock_guard lock(m);
    ASSERT_EQ(written, want) << "round " << round;
  }
}

}  // namespace
}  // namespace vemko::host
