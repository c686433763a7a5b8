#pragma once
// A held key typed again and again, as a PC keyboard's typematic does it with its defaults: once
// when it goes down, then, after a delay of 500 ms, 10.9 times a second until it comes up. The
// window uses it for the gamepad's directions, which the window system does not repeat.
//
//  1. press(input, key, now_s) types the key at once; its repeats fall at now_s + delay, then
//     every 1 / rate after that.
//  2. Only the input pressed last repeats, as on a PC: a second press takes the repeat over, and
//     releasing the repeating input stops the repeat even while an earlier one is still held.
//     Releasing any other input changes nothing.
//  3. due(now_s) types every repeat whose moment has come, as the keyboard would have sent them
//     while nobody looked, but never more than a BIOS buffer holds: after a long stall the rest
//     would have been lost anyway.
//  4. next_s() is the moment of the next repeat, for a wait to wake at; nothing when no input
//     repeats.

#include <cstdint>
#include <optional>
#include <vector>

#include "hardware/bios_keyboard.h"

namespace vemko::host {

inline constexpr double kTypematicDelay_s = 0.5;
inline constexpr double kTypematicRate_hz = 10.9;

class KeyRepeat {
 public:
  // Which input a key comes from: any number the caller keeps apart, e.g. a pad and its button.
  using Input = std::uint64_t;

  // Rule 1: the key to type now.
  hw::BiosKey press(Input input, hw::BiosKey key, double now_s);
  // Rule 2.
  void release(Input input);
  // Stops any repeat, as when the window loses the keyboard.
  void release_all() { held_.reset(); }
  // Rule 3: the repeats due by now_s, in order.
  std::vector<hw::BiosKey> due(double now_s);
  // Rule 4.
  std::optional<double> next_s() const;

 private:
  struct Held {
    Input input;
    hw::BiosKey key;
    double next_s;  // the moment of its next repeat
  };
  std::optional<Held> held_;
};

}  // namespace vemko::host
