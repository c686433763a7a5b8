/*
 * Derives the time of day, from a start time plus elapsed seconds for the virtual clock and from
 * the host's local time for the system clock.
 */
#include "hardware/clock.h"

#include <cmath>
#include <ctime>

namespace vemko::hw {

double VirtualClock::time_of_day_s() const {
  double t = std::fmod(start_tod_s_ + elapsed_s_, kSecondsPerDay);
  // fmod keeps the sign of its dividend, so -10 becomes 86390.
  return t < 0 ? t + kSecondsPerDay : t;
}

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {}

double SystemClock::now_s() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double SystemClock::time_of_day_s() const {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t whole = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  // tm holds whole seconds only, so the rest is measured against `whole`.
  const double fraction = duration<double>(now - system_clock::from_time_t(whole)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace vemko::hw
