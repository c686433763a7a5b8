#pragma once
// A file written on a thread of its own: the window's sound capture (16-bit frames) and its trace
// (text). Both are handed over while the machine is held, and a disk that is slow for a moment (a
// full page cache, a drive waking) must not hold the machine, and with it the sound the player
// hears, as well. Each block is copied as it comes; the thread writes what has come since its
// last write, in order, in one go. What waits costs only its memory (the sound: 176 KB a second).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace vemko::host {

// For T = std::int16_t and char.
template <typename T>
class WriteBehind {
 public:
  using Write = std::function<void(std::span<const T>)>;

  // `write` runs on the writing thread alone, one call at a time.
  explicit WriteBehind(Write write);
  // Writes what still waits, then ends the thread.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // A copy of `block`, written after every block posted before it. Never waits for a write.
  void post(std::span<const T> block);
  // Returns once every block posted before the call has been written.
  void drain();

 private:
  void run();

  Write write_;
  std::mutex mutex_;
  std::condition_variable came_;     // a block came, or the end
  std::condition_variable written_;  // a write finished
  std::vector<T> waiting_;
  std::uint64_t posted_ = 0;         // blocks posted, ...
  std::uint64_t written_count_ = 0;  // ... and of them written
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace vemko::host
