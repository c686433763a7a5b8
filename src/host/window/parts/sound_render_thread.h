#pragma once
// Who renders the machine's sound for the window while the game thread sleeps.
//
// The game thread runs the machine, and only it, as long as it is not asleep: it holds the
// machine's lock from the moment this thread starts, and lets go of it (Release) for the sleep of
// a check point and for every piece of window work, which runs from copies of what it needs (the
// picture, the mixer's blocks) and never touches the machine: a present at full screen, a switch
// to full screen, an encoder finished, a file written. While it lets go the machine is still,
// and this thread takes the lock and renders: it runs the machine's timed devices up to the present
// every render period, for as long as the audio mixer has a source sounding. So the sound is
// rendered on time however long the game thread sleeps, and the game thread no longer wakes to
// render it; a game step, the only time the lock is not free, is far shorter than the fill target's
// slack. The lock makes the two threads take turns on the machine: they never touch it at the same
// time.
//
// Nothing sounding (after one render more, for the silence after a sound that ended), the thread
// sleeps until the game thread next lets go (a sound can only start
// while the game runs); the silence in between is rendered by the game thread's own catch-up.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "hardware/machine.h"

namespace vemko::host {

class SoundRenderThread {
 public:
  // Call on the game thread, which holds the machine from now on.
  SoundRenderThread(hw::Machine& machine, double render_period_s);
  // Call on the game thread, holding the machine: stops the thread and waits for it.
  ~SoundRenderThread();
  SoundRenderThread(const SoundRenderThread&) = delete;
  SoundRenderThread& operator=(const SoundRenderThread&) = delete;

  // The game thread's hand on the machine, let go of for as long as this lives (a check point's
  // sleep); the game thread holds the machine again when it ends.
  class Release {
   public:
    explicit Release(SoundRenderThread& thread);
    ~Release();
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;

   private:
    SoundRenderThread& thread_;
  };
  // Render steps taken by this thread since it started (for tests).
  long renders() const { return renders_; }

  // How long the game thread held the machine at a time, while this thread waited for its turn:
  // each hold is timed once keep_holds() is called (a benchmark's instrument; untimed otherwise).
  // Game thread.
  struct Holds {
    long count = 0;
    double longest_ms = 0;
    double percentile_99_ms = 0;  // 99 % of the holds were this long or shorter
  };
  void keep_holds();
  Holds holds() const;
  // Each timed hold: when it began, in seconds on the steady clock (CLOCK_MONOTONIC on Linux, the
  // clock other programs can read too), and how long it lasted.
  struct Hold {
    double start_s = 0;
    float length_s = 0;
  };
  const std::vector<Hold>& timed_holds() const;

 private:
  void run();
  // The game thread's hold begins and ends.
  void held();
  void letting_go();

  hw::Machine& machine_;
  const double render_period_s_;
  mutable std::mutex machine_lock_;
  std::unique_lock<std::mutex> game_hold_;  // the game thread's hold, on the game thread only
  std::condition_variable released_;
  bool stop_ = false;  // under machine_lock_
  std::atomic<long> renders_ = 0;
  // The timed holds (game thread only), and the start of the one under way.
  std::unique_ptr<std::vector<Hold>> holds_;
  std::chrono::steady_clock::time_point hold_start_;
  std::thread thread_;
};

}  // namespace vemko::host
