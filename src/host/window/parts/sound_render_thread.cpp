#include "host/window/parts/sound_render_thread.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vemko::host {

SoundRenderThread::SoundRenderThread(hw::Machine& machine, double render_period_s)
    : machine_(machine), render_period_s_(render_period_s), game_hold_(machine_lock_) {
  thread_ = std::thread([this] { run(); });
}

SoundRenderThread::~SoundRenderThread() {
  stop_ = true;
  letting_go();
  game_hold_.unlock();
  released_.notify_one();
  thread_.join();
  game_hold_.lock();
}

SoundRenderThread::Release::Release(SoundRenderThread& thread) : thread_(thread) {
  thread_.letting_go();
  thread_.game_hold_.unlock();
  thread_.released_.notify_one();
}

SoundRenderThread::Release::~Release() {
  thread_.game_hold_.lock();
  thread_.held();
}

void SoundRenderThread::keep_holds() {
  if (holds_) return;
  holds_ = std::make_unique<std::vector<Hold>>();
  holds_->reserve(1 << 16);
  held();
}

void SoundRenderThread::held() {
  if (holds_) hold_start_ = std::chrono::steady_clock::now();
}

void SoundRenderThread::letting_go() {
  if (!holds_) return;
  const std::chrono::duration<double> held = std::chrono::steady_clock::now() - hold_start_;
  const std::chrono::duration<double> start = hold_start_.time_since_epoch();
  holds_->push_back({start.count(), static_cast<float>(held.count())});
}

const std::vector<SoundRenderThread::Hold>& SoundRenderThread::timed_holds() const {
  static const std::vector<Hold> none;
  return holds_ ? *holds_ : none;
}

SoundRenderThread::Holds SoundRenderThread::holds() const {
  Holds holds;
  if (!holds_ || holds_->empty()) return holds;
  std::vector<float> sorted;
  sorted.reserve(holds_->size());
  for (const Hold& hold : *holds_) sorted.push_back(hold.length_s);
  std::sort(sorted.begin(), sorted.end());
  holds.count = static_cast<long>(sorted.size());
  holds.longest_ms = 1000.0 * sorted.back();
  // The nearest-rank percentile: the smallest hold that at least 99 % of them do not exceed.
  const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
  holds.percentile_99_ms = 1000.0 * sorted[std::max<std::size_t>(rank, 1) - 1];
  return holds;
}

void SoundRenderThread::run() {
  // A render later than the ring's slack is a dropout, so it asks for the priority SDL gives the
  // audio thread it feeds, the highest: on a machine busy beyond its cores a lower one still
  // woke 10 ms late now and then. Where the system does not allow it, it runs at the ordinary one.
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
  const auto period = std::chrono::duration<double>(render_period_s_);
  std::unique_lock lock(machine_lock_);
  // A sound that ends, in this thread's render or the game thread's, is followed by one render
  // more: the silence after it, handed over at once, says that it ended (the device then plays
  // it out to its last frame).
  bool sounded = false;  // as this thread last rendered
  while (!stop_) {
    const bool sounding = machine_.audio().sounding();
    if (sounding || sounded) {
      machine_.catch_up();
      ++renders_;
      sounded = sounding;
      released_.wait_for(lock, period);
    } else {
      released_.wait(lock);
    }
  }
}

}  // namespace vemko::host
