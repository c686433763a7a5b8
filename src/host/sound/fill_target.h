#pragma once
// How much sound a hand-over keeps waiting ahead of its player: as much as what feeds it and what
// plays it are seen to need, not an amount fixed beforehand. One rule for the window's device
// and the page's player.
//
// 1. The least target: one pull of the player, one period of the feeder, and slack for a
//    scheduler's delay; what a feeder that keeps time and a player that pulls evenly need.
// 2. A player that takes more than one pull's worth at once (a sound server's graph delivering a
//    quantum as several pulls back to back; a browser rendering its audio worklet in bursts)
//    needs the whole burst waiting: the target grows by what the largest burst takes beyond one
//    pull. That costs no delay heard: what the player takes at once is what its own output holds
//    the less.
// 3. A feeder that comes late past its period (other work held its thread) needs as much more:
//    the target grows by the largest lateness, up to most_late_s, the delay the hand-over may add
//    to a sound. A lateness beyond that is a one-off hold (a world loading): no target within the
//    bound would have covered it, so it is not made the rule.
// 4. Both grow the target at once and are held for kHold_s after the last time they were seen;
//    then the target falls back to what the last kHold_s saw. The level follows a fall at once,
//    cut with a fade by its player: within seconds of a hiccup, a sound is as near its key as
//    before it.

#include <array>
#include <cstdint>

namespace vemko::host {

class FillTarget {
 public:
  static constexpr double kHold_s = 3.0;
  // No player takes more at once than this beyond its pull.
  static constexpr double kMostBurst_s = 0.100;

  FillTarget(double least_s, double most_late_s);

  // The feeder came at now_s, late_s past its period (0 or less: on time).
  void came(double now_s, double late_s);
  // The player took burst_s of sound at once at now_s, its pull_s at a time.
  void took(double now_s, double burst_s, double pull_s);

  // What should be waiting, in seconds of sound, as of the last word.
  double target_s() const { return least_s_ + late_.held() + burst_.held(); }
  double least_s() const { return least_s_; }
  double most_s() const { return least_s_ + most_late_s_ + kMostBurst_s; }
  // What the target holds for the largest burst of the player, beyond one pull.
  double burst_s() const { return burst_.held(); }

 private:
  // The largest value seen over the last kHold_s, in slots of a second.
  class HeldMost {
   public:
    void seen(double now_s, double value);
    double held() const { return held_; }

   private:
    struct Slot {
      std::int64_t second = -1;
      double most = 0.0;
    };
    std::array<Slot, 4> slots_{};
    double held_ = 0.0;
  };

  double least_s_;
  double most_late_s_;
  HeldMost late_;
  HeldMost burst_;
};

}  // namespace vemko::host
