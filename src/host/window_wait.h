#pragma once
// How long the window's check point sleeps. It wakes at the earliest of:
//  1. the timer's deadline, when one is armed;
//  2. for an animation (frame_paced), the next display frame: frames fall on a fixed grid, so an
//     animation keeps the monitor's rate however long each of its steps took;
//  3. the moment a timed device of the machine wants to run;
//  4. the moment the input part is due: a held gamepad direction's next repeat, or its next look
//     for a pad plugged in.
// With none of these it sleeps until an event. An event always wakes it earlier.

#include <optional>

#include "host/host.h"

namespace vemko::host {

// The clock time to wake at, from `now_s`; nothing: sleep until an event.
std::optional<double> wake_s(const WaitRequest& request, double now_s,
                             std::optional<double> device_due_s, std::optional<double> input_due_s);

// Milliseconds to sleep until `until_s` from `now_s`, rounded up so that the wait never ends just
// before its moment and comes straight back; 0 when it has passed.
int timeout_ms(double until_s, double now_s);

}  // namespace vemko::host
