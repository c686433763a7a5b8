#pragma once
// When a host's check point next wakes, the same for the window, the page and a headless run. It
// wakes at the earliest of:
//  1. the timer's deadline, when one is armed;
//  2. for an animation (frame_paced), the next display frame: frames fall on a fixed grid, so an
//     animation keeps the monitor's rate however long each of its steps took;
//  3. the moment a timed device of the machine next wants to run, when that is later than the
//     moment the machine's devices were last run to (every host runs them before it asks): one
//     due then or before has just run, and counting it would only wake the host at once for
//     nothing. One due after it is due, even when that moment has passed by now, as it has when
//     the devices' own work (a second of sound rendered and handed over on a loaded machine)
//     took longer than their period: the host then wakes at once, where leaving it out would put
//     the host to sleep until its timer, with the sound stopped;
//  4. the moment the input part is due: a held gamepad direction's next repeat or its next look
//     for a pad plugged in (the window), the end of the key script's wait under way (headless).
// A moment that is not a number (NaN) is no moment: it is left out, as if nothing were due. With
// none of these the host sleeps until an event. An event always wakes it earlier.

#include <optional>

#include "host/host.h"

namespace vemko::host {

// The clock time to wake at, from `now_s`, the devices last run to `ran_to_s`; nothing: sleep
// until an event.
std::optional<double> wake_s(const WaitRequest& request, double now_s, double ran_to_s,
                             std::optional<double> device_due_s, std::optional<double> input_due_s);

// Milliseconds to sleep until `until_s` from `now_s`, rounded up so that the wait never ends just
// before its moment and comes straight back; 0 when it has passed (or is not a number).
int timeout_ms(double until_s, double now_s);

}  // namespace vemko::host
