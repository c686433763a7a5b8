/*
 * Passes posted blocks to one writing thread through a buffer and counters under one mutex. run()
 * swaps the whole buffer out and writes it with the lock released, so post() can go on appending.
 * drain() waits until the count it saw on entry has been written.
 */
#include "host/outputs/write_behind.h"

#include <cstdint>
#include <utility>

namespace vemko::host {

// thread_ is declared last, so the members that run() uses exist before it starts.
template <typename T>
WriteBehind<T>::WriteBehind(Write write) : write_(std::move(write)), thread_([this] { run(); }) {}

template <typename T>
WriteBehind<T>::~WriteBehind() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  came_.notify_one();
  thread_.join();
}

template <typename T>
void WriteBehind<T>::post(std::span<const T> block) {
  {
    std::lock_guard lock(mutex_);
    waiting_.insert(waiting_.end(), block.begin(), block.end());
    ++posted_;
  }
  came_.notify_one();
}

template <typename T>
void WriteBehind<T>::drain() {
  std::unique_lock lock(mutex_);
  const std::uint64_t wanted = posted_;
  written_.wait(lock, [&] { return written_count_ >= wanted; });
}

template <typename T>
void WriteBehind<T>::run() {
  std::vector<T> writing;
  std::unique_lock lock(mutex_);
  while (true) {
    came_.wait(lock, [&] { return ending_ || posted_ > written_count_; });
    if (posted_ == written_count_) return;  // ending, with nothing left
    // Blocks posted during the write stay uncounted: take 3, let posted_ grow to 5, and the next
    // wait passes at once.
    const std::uint64_t taking = posted_;
    writing.swap(waiting_);
    lock.unlock();
    write_(writing);
    writing.clear();
    lock.lock();
    written_count_ = taking;
    written_.notify_all();
  }
}

template class WriteBehind<std::int16_t>;
template class WriteBehind<char>;

}  // namespace vemko::host
