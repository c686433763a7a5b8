#pragma once
// The one source of time. The window's clock is the time of day; the headless run's is virtual
// and moves only when the machine is advanced, so a scripted run repeats exactly.

#include <chrono>

namespace vemko::hw {

inline constexpr double kSecondsPerDay = 86400.0;
// The PC's timer interrupt: the 1.193182 MHz oscillator divided by 65536, about 18.2 Hz.
inline constexpr double kBiosTickHz = 1193182.0 / 65536.0;

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the machine was switched on; never goes back.
  virtual double now_s() const = 0;
  // Seconds since midnight, 0 <= t < 86400; wraps to 0 at midnight.
  virtual double time_of_day_s() const = 0;
  // Moves time on to t_s (seconds since switch-on); an earlier t changes nothing. A clock that
  // runs by itself has nothing to do.
  virtual void advance_to(double t_s) = 0;
};

// Time that passes only when told to.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(double start_time_of_day_s = 12 * 3600.0)
      : start_tod_s_(start_time_of_day_s) {}
  double now_s() const override { return elapsed_s_; }
  double time_of_day_s() const override;
  void advance_to(double t_s) override {
    if (t_s > elapsed_s_) elapsed_s_ = t_s;
  }
  void advance_by(double delta_s) { advance_to(elapsed_s_ + delta_s); }

 private:
  double start_tod_s_;
  double elapsed_s_ = 0.0;
};

// The host's real time: a steady clock for intervals and the local time of day.
class SystemClock : public Clock {
 public:
  SystemClock();
  double now_s() const override;
  double time_of_day_s() const override;
  void advance_to(double) override {}

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace vemko::hw
