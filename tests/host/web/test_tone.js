// The page's sound tests' signal: a 1 kHz tone, sine on the left and cosine on the right, so that
// its phase turns by the same step every frame and any splice shows.
"use strict";

function toneAt(rate) {
  // The tone from frame `first`, as interleaved 16-bit stereo.
  function tone(first, frames, amplitude = 10000) {
    const samples = new Int16Array(2 * frames);
    for (let i = 0; i < frames; ++i) {
      const phase = 2 * Math.PI * 1000 * (first + i) / rate;
      samples[2 * i] = Math.round(amplitude * Math.sin(phase));
      samples[2 * i + 1] = Math.round(amplitude * Math.cos(phase));
    }
    return samples;
  }

  // Frames where the tone's phase jumps between two frames loud enough to show it, or the level
  // steps by more than the tone's own step: a splice that no fade covers.
  function splices(out) {
    const step = 2 * Math.PI * 1000 / rate;
    let found = 0;
    for (let i = 2; i < out.length; i += 2) {
      const l0 = out[i - 2], r0 = out[i - 1], l1 = out[i], r1 = out[i + 1];
      if (Math.abs(l1 - l0) > 0.35 || Math.abs(r1 - r0) > 0.35) ++found;
      if (Math.hypot(l0, r0) < 0.03 || Math.hypot(l1, r1) < 0.03) continue;
      const turn = Math.atan2(l1 * r0 - r1 * l0, l1 * l0 + r1 * r0);
      if (Math.abs(turn - step) > 0.03) ++found;
    }
    return found;
  }

  return { tone, splices };
}

module.exports = { toneAt };
