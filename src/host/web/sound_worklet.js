// The page's sound player: an audio worklet that plays the game's sound from a ring of its own,
// on the browser's audio thread, so that nothing the page's one thread does comes between the
// sound and the speakers but what the ring holds.
//
// 1. The page posts blocks of interleaved stereo 16-bit frames at the context's rate, with the
//    level it wants waiting (its fill target, host/web/page_sound.h); the blocks' buffers are
//    handed over, not copied.
// 2. Waiting: silence until the ring holds the target; then playing begins with a fade in of
//    kRamp_s, so neither the first sound nor a return after running dry starts with a click. What
//    came meanwhile beyond the target (the page's catch-up after it was held up) is already late
//    and the sound broken there: its oldest frames go, so the level starts at the target.
// 3. Playing: each render quantum takes its frames from the ring. A ring that would not last past
//    this quantum with kRamp_s to spare (the page came later than all its slack) ends in it with
//    its last frames faded out, and what is left goes with it: the player waits again (2),
//    starved, and plays silence reached by a fade, never a cut and never old frames after it.
// 4. A ring above its target by more than the page's last block and kCutOver_s (the target fell
//    after a hiccup had passed, or the audio thread itself stalled) is cut to the target: what
//    plays fades out over kRamp_s, the frames beyond the target after it go, and what follows
//    fades in. So the sound is back near its key within a quantum or two of the target's fall,
//    never by a jump.
// 5. Quanta that the browser renders back to back (WebKit renders its worklets in bursts of about
//    30 ms every 40 ms) take that much sound at once: the largest such burst of the last second or
//    two is said to the page, whose target covers it (host/sound/fill_target.h). A run longer than
//    kOneOff_s is no way of rendering but the audio thread catching up after it was held (WebKit
//    renders a third of a second at once when its context has just started): no target within
//    the page's bound would have covered it, so it is not said, as the page's target leaves out
//    such a hold of its own thread.
// 6. Every few quanta while it plays, every kWaitingReportEvery while it waits (so that the page
//    knows its bursts before it plays, and while the sound goes another way: the page's
//    sound_schedule.js), and when it starts or stops, it tells the page the frames it
//    has taken from the ring, the context's frame it had reached, and whether it plays, from which
//    the page knows the level at any time; and the level's mean over those quanta, which the
//    page's feeding saws up and down, for the rate control; and its largest burst (5).
// 7. The page stamps each block with the time it posted it (Date.now()); the longest any block
//    waited to reach the player since the last word is said too. WebKit hands a port's messages
//    to its worklet only when its render thread wakes while the page's thread is free: on a busy
//    page a block can wait a whole turn of the page's other work, which the page's own lateness
//    does not show. Where the player renders in such bursts, the page sends its sound another way
//    (sound_schedule.js) and this player plays silence, saying its bursts (6).
"use strict";

const kRamp_s = 0.003;
const kRingSeconds = 2;
const kReportEvery = 4;  // quanta: about 12 ms at 44100 Hz
const kWaitingReportEvery = 64;  // quanta: about 190 ms
const kCutOver_s = 0.010;
const kBurstWindow_ms = 1000;
const kOneOff_s = 0.100;  // host/fill_target.h's kMostBurst_s

class SoundPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.capacity = Math.ceil(kRingSeconds * sampleRate);
    this.ring = new Float32Array(2 * this.capacity);
    this.first = 0;   // the oldest frame waiting
    this.level = 0;   // frames waiting
    this.target = 0;
    this.lastBlock = 0;  // frames in the page's last block
    this.taken = 0;   // frames gone from the ring, played or dropped
    this.playing = false;
    this.fadeIn = 0;   // frames of the fade in still to go
    this.fadeOut = 0;  // frames of a cut's fade out still to go (4)
    this.ramp = Math.max(1, Math.round(kRamp_s * sampleRate));
    this.dryRuns = 0;
    this.dropped = 0;  // frames dropped past the limit
    this.cuts = 0;
    this.quanta = 0;
    this.said = false;  // whether the page was last told it plays
    this.levelSum = 0;  // of the quanta since the last word
    this.levelQuanta = 0;
    this.lastQuantum_ms = -1;
    this.burst = 0;          // frames of the quanta back to back up to the last one
    this.oneOffs = 0;        // runs left out as one-offs
    this.burstMost = 0;      // the largest burst of this window of kBurstWindow_ms
    this.burstBefore = 0;    // and of the one before
    this.burstWindow = 0;    // which window that is
    this.waited = 0;  // ms: the longest a block took from the page to here since the last word
    this.port.onmessage = (event) => this.take(event.data);
  }

  take(message) {
    this.target = Math.min(message.target, this.capacity / 2);
    const samples = message.samples;
    const frames = samples.length >> 1;
    this.lastBlock = frames;
    if (typeof message.sent === "number") {
      this.waited = Math.max(this.waited, Date.now() - message.sent);
    }
    if (this.level + frames > this.capacity) this.drop(this.level + frames - this.capacity);
    let at = (this.first + this.level) % this.capacity;
    for (let i = 0; i < frames; ++i) {
      this.ring[2 * at] = samples[2 * i] / 32768;
      this.ring[2 * at + 1] = samples[2 * i + 1] / 32768;
      if (++at === this.capacity) at = 0;
    }
    this.level += frames;
  }

  drop(frames) {
    frames = Math.min(frames, this.level);
    this.first = (this.first + frames) % this.capacity;
    this.level -= frames;
    this.taken += frames;
    this.dropped += frames;
  }

  // How many quanta came back to back (5), by the clock of the thread that renders them: a run is
  // counted once it is whole, at the first quantum after it.
  timeQuantum(frames) {
    const now = Date.now();
    const quantum_ms = 1000 * frames / sampleRate;
    const backToBack = this.lastQuantum_ms >= 0 && now - this.lastQuantum_ms < quantum_ms / 2;
    this.lastQuantum_ms = now;
    const window = Math.floor(now / kBurstWindow_ms);
    if (window !== this.burstWindow) {
      this.burstBefore = window === this.burstWindow + 1 ? this.burstMost : 0;
      this.burstMost = 0;
      this.burstWindow = window;
    }
    if (!backToBack) {
      if (this.burst > kOneOff_s * sampleRate) {
        ++this.oneOffs;
      } else {
        this.burstMost = Math.max(this.burstMost, this.burst);
      }
      this.burst = 0;
    }
    this.burst += frames;
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const frames = left.length;
    this.timeQuantum(frames);
    if (!this.playing && this.level >= Math.max(this.target, frames + this.ramp)) {
      this.playing = true;
      this.fadeIn = this.ramp;
      this.fadeOut = 0;
      const over = this.level - Math.max(Math.ceil(this.target), frames + this.ramp);
      if (over > 0) this.drop(over);
    }
    if (this.playing && this.fadeOut === 0 &&
        this.level > this.target + this.lastBlock + kCutOver_s * sampleRate) {
      this.fadeOut = this.ramp;
      ++this.cuts;
    }
    let played = 0;
    let dryFrom = frames;  // frames from here on fade out to the end of what is played
    if (this.playing) {
      played = frames;
      if (this.level < frames + this.ramp) {
        played = Math.min(this.level, frames);
        dryFrom = Math.max(0, played - this.ramp);
        this.playing = false;
        ++this.dryRuns;
      }
      for (let i = 0; i < played; ++i) {
        let gain = 1;
        if (this.fadeIn > 0) gain = 1 - this.fadeIn-- / (this.ramp + 1);
        let cutHere = false;
        if (this.fadeOut > 0) {
          gain *= this.fadeOut / (this.ramp + 1);
          cutHere = --this.fadeOut === 0;
        }
        if (i >= dryFrom) gain *= (played - i) / (played - dryFrom + 1);
        left[i] = gain * this.ring[2 * this.first];
        right[i] = gain * this.ring[2 * this.first + 1];
        if (++this.first === this.capacity) this.first = 0;
        --this.level;
        ++this.taken;
        if (cutHere) {
          // The cut's fade out is done: the frames beyond the target go, and what follows them
          // fades in, from this quantum's next frame on.
          const keep = Math.max(Math.ceil(this.target + this.lastBlock / 2),
                                frames - i + this.ramp);
          if (this.level > keep) this.drop(this.level - keep);
          this.fadeIn = this.ramp;
        }
      }
      if (!this.playing) this.drop(this.level);  // what is left would be old after the wait
    }
    for (let i = played; i < frames; ++i) {
      left[i] = 0;
      right[i] = 0;
    }
    this.levelSum += this.level;
    ++this.levelQuanta;
    ++this.quanta;
    if (this.quanta % (this.playing ? kReportEvery : kWaitingReportEvery) === 0 ||
        this.playing !== this.said) {
      this.said = this.playing;
      this.port.postMessage({ taken: this.taken, frame: currentFrame + frames,
                              playing: this.playing, meanLevel: this.levelSum / this.levelQuanta,
                              dryRuns: this.dryRuns, dropped: this.dropped, cuts: this.cuts,
                              burst: Math.max(this.burstMost, this.burstBefore),
                              oneOffs: this.oneOffs,
                              waited: this.waited });
      this.waited = 0;
      this.levelSum = 0;
      this.levelQuanta = 0;
    }
    return true;
  }
}

registerProcessor("vemko-sound", SoundPlayer);
