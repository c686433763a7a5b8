// The page's sound on the context's own timeline, for a browser whose audio worklet renders in
// long bursts: each block the page hands over becomes an AudioBufferSourceNode started where the
// one before it ends. The page's call reaches the audio thread through the context itself, not
// through the worklet's port, which such a browser (WebKit) reads only when its render thread
// wakes for a burst while the page's thread is free: on a busy page a posted block could wait a
// whole turn of the page's other work, where a scheduled one is there for the next render.
//
// The same rules as the worklet's ring (sound_worklet.js), on the timeline:
// 1. The level is what is scheduled beyond the context's time; the page's target
//    (host/web/page_sound.h) says how much of it there should be.
// 2. Starting, and after running dry: the block starts where the level reaches the target with
//    this block, fading in over kRamp_s. Every block fades out over its last kRamp_s unless the
//    next one comes in time to follow it, which takes the fade back: so a page that comes too
//    late ends its sound with a fade, never a cut, and nothing old plays after the wait.
// 3. A level above its target by more than the new block and kCutOver_s, now and in its mean over
//    time (the target fell after a hiccup had passed; not the blocks a page held up hands over at
//    once, which its next hold takes), is cut to it: what plays fades out where the target ends,
//    the blocks beyond it are taken back, and the new block fades in there.
// 4. The context's time moves a render quantum at a time, also inside a burst; the quantum being
//    rendered and the next (kGuardFrames) are not changed.
"use strict";

(function (scope) {
  const kRamp_s = 0.003;
  const kCutOver_s = 0.010;
  const kGuardFrames = 256;
  // The level's mean over time, over about kMeanSpan_s: between two blocks it falls from where
  // the first left it to where the second finds it. So it is the mean a worklet's ring has over
  // its quanta in a browser that renders them evenly, what the page's rate control is made for;
  // blocks that come at once after the page was held count for no time.
  const kMeanSpan_s = 0.2;

  class ScheduledSound {
    // Plays into `output` on its context. Sound already waiting elsewhere up to the context's
    // frame `from` (a player handing over) is followed from there.
    constructor(output, from) {
      this.context = output.context;
      this.output = output;
      this.rate = this.context.sampleRate;
      this.ramp = Math.max(1, Math.round(kRamp_s * this.rate));
      this.blocks = [];  // {source, gain, start, end} in frames, in order, not yet ended
      this.end = from || 0;  // frame where the sound scheduled so far ends
      this.playing = this.end > this.now();
      this.mean = Math.max(0, this.end - this.now());
      this.left = null;  // the level the last block left, and when, in frames
      this.leftAt = 0;
      this.dryRuns = 0;
      this.cuts = 0;
    }

    now() { return Math.round(this.context.currentTime * this.rate); }
    level() { return Math.max(0, this.end - this.now()); }
    meanLevel() { return this.mean; }
    isPlaying() { return this.playing && this.end > this.now(); }

    // Interleaved stereo 16-bit frames at the context's rate, after those before.
    play(samples, frames, targetFrames) {
      if (frames <= 0) return;
      const now = this.now();
      const guard = kGuardFrames;
      while (this.blocks.length > 0 && this.blocks[0].end <= now) this.blocks.shift();
      const found = Math.max(0, this.end - now);
      let start = this.end;
      let fadeIn = false;
      if (!this.playing || start < now + guard + this.ramp) {
        // Nothing plays, or what plays ends (faded) before this block could follow it.
        if (this.playing) ++this.dryRuns;
        start = Math.max(now + guard, Math.round(now + targetFrames - frames));
        start = Math.max(start, this.end);
        fadeIn = true;
        this.mean = targetFrames;
        this.left = null;
      } else if (Math.min(found, this.mean) > targetFrames + frames + kCutOver_s * this.rate) {
        start = this.cut(Math.max(now + Math.ceil(targetFrames), now + guard + this.ramp));
        fadeIn = true;
        this.mean = targetFrames;
        this.left = null;
      } else {
        // It follows the last block: that one's fade out is taken back.
        const last = this.blocks[this.blocks.length - 1];
        if (last) {
          last.gain.gain.cancelScheduledValues((last.end - this.ramp) / this.rate);
          last.gain.gain.setValueAtTime(1, (last.end - this.ramp) / this.rate);
        }
      }
      if (this.left !== null) {
        const weight = 1 - Math.exp(-(now - this.leftAt) / (kMeanSpan_s * this.rate));
        this.mean += weight * ((this.left + found) / 2 - this.mean);
      }
      this.left = start + frames - now;
      this.leftAt = now;

      const buffer = this.context.createBuffer(2, frames, this.rate);
      const left = buffer.getChannelData(0);
      const right = buffer.getChannelData(1);
      for (let i = 0; i < frames; ++i) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      const gain = this.context.createGain();
      const from = start / this.rate, to = (start + frames) / this.rate;
      const ramp = Math.min(this.ramp, frames) / this.rate;
      if (fadeIn) {
        gain.gain.setValueAtTime(0, from);
        gain.gain.linearRampToValueAtTime(1, from + ramp);
      } else {
        gain.gain.setValueAtTime(1, from);
      }
      gain.gain.setValueAtTime(1, Math.max(from + (fadeIn ? ramp : 0), to - ramp));
      gain.gain.linearRampToValueAtTime(0, to);
      source.connect(gain);
      gain.connect(this.output);
      source.start(from);
      source.onended = function () { gain.disconnect(); };
      this.blocks.push({ source, gain, start, end: start + frames });
      this.end = start + frames;
      this.playing = true;
    }

    // Ends the sound at frame `at` with a fade out before it and takes back what comes after;
    // returns where the next block starts.
    cut(at) {
      if (at >= this.end) return this.end;
      ++this.cuts;
      const keep = [];
      for (const block of this.blocks) {
        if (block.start >= at) {
          block.source.onended = null;
          block.source.stop();
          block.gain.disconnect();
          continue;
        }
        if (block.end >= at) {
          const fadeFrom = Math.max(block.start, at - this.ramp) / this.rate;
          block.gain.gain.cancelScheduledValues(fadeFrom);
          block.gain.gain.setValueAtTime(1, fadeFrom);
          block.gain.gain.linearRampToValueAtTime(0, at / this.rate);
          block.source.stop(at / this.rate);
          block.end = at;
        }
        keep.push(block);
      }
      this.blocks = keep;
      this.end = at;
      return at;
    }
  }

  scope.VemkoScheduledSound = ScheduledSound;
})(typeof window !== "undefined" ? window : globalThis);
