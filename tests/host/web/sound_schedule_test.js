// The page's sound on the context's timeline (src/host/web/sound_schedule.js) on node, against a
// small stand-in for Web Audio: buffer sources started and stopped on the context's clock, gain
// automation, and a renderer that mixes them a quantum at a time, in bursts as WebKit does, with
// only what was scheduled before each quantum rendered.
"use strict";

const fs = require("fs");
const path = require("path");
const vm = require("vm");

const kRate = 48000;
const kQuantum = 128;
// Loud enough that a step from it to silence is a splice.
const kAmplitude = 0.6;
const source = fs.readFileSync(
    path.join(__dirname, "..", "..", "..", "src", "host", "web", "sound_schedule.js"), "utf8");

// An AudioParam's value over time from setValueAtTime, linearRampToValueAtTime and
// cancelScheduledValues, as Web Audio computes it.
class Param {
  constructor(value) { this.initial = value; this.events = []; }
  add(event) {
    this.events.push(event);
    this.events.sort((a, b) => a.time - b.time);
  }
  setValueAtTime(value, time) { this.add({ kind: "set", value, time }); }
  linearRampToValueAtTime(value, time) { this.add({ kind: "ramp", value, time }); }
  cancelScheduledValues(time) { this.events = this.events.filter((e) => e.time < time); }
  at(time) {
    let value = this.initial, from = 0;
    for (const e of this.events) {
      if (e.time <= time) {
        value = e.value;
        from = e.time;
        continue;
      }
      if (e.kind === "ramp") value += (e.value - value) * (time - from) / (e.time - from);
      break;
    }
    return value;
  }
}

function makeContext() {
  const context = { sampleRate: kRate, currentTime: 0, sources: [] };
  context.createBuffer = (channels, frames) => {
    const data = [new Float32Array(frames), new Float32Array(frames)];
    return { length: frames, getChannelData: (c) => data[c] };
  };
  context.createGain = () => ({ gain: new Param(1), connect() {}, disconnect() {} });
  context.createBufferSource = () => {
    const node = { buffer: null, start_s: null, stop_s: Infinity, gainNode: null };
    node.connect = (gain) => { node.gainNode = gain; };
    node.start = (when) => { node.start_s = when; context.sources.push(node); };
    node.stop = (when) => { node.stop_s = Math.min(node.stop_s, when === undefined ? 0 : when); };
    return node;
  };
  // Renders one quantum of what is scheduled now; its output, interleaved.
  context.render = () => {
    const first = Math.round(context.currentTime * kRate);
    const out = new Array(2 * kQuantum).fill(0);
    for (const node of context.sources) {
      const start = Math.round(node.start_s * kRate);
      const stop = Math.min(start + node.buffer.length, Math.round(node.stop_s * kRate));
      for (let f = Math.max(first, start); f < Math.min(first + kQuantum, stop); ++f) {
        const g = node.gainNode.gain.at(f / kRate);
        out[2 * (f - first)] += g * node.buffer.getChannelData(0)[f - start];
        out[2 * (f - first) + 1] += g * node.buffer.getChannelData(1)[f - start];
      }
    }
    context.currentTime = (first + kQuantum) / kRate;
    return out;
  };
  return context;
}

function makeSound(from) {
  const scope = {};
  vm.runInNewContext(source, { globalThis: scope, Math, Float32Array });
  const context = makeContext();
  const output = { context };
  return { context, sound: new scope.VemkoScheduledSound(output, from || 0) };
}

const { tone: plainTone, splices } = require("./test_tone.js").toneAt(kRate);
function tone(first, frames) { return plainTone(first, frames, kAmplitude * 32768); }

// Runs of 8 or more silent frames between loud ones.
function dropouts(out) {
  let runs = 0, quiet = 0, heard = false;
  for (let i = 0; i < out.length; i += 2) {
    if (Math.hypot(out[i], out[i + 1]) < 1e-4) {
      ++quiet;
      continue;
    }
    if (heard && quiet >= 8) ++runs;
    heard = true;
    quiet = 0;
  }
  return runs;
}

// Frames between the first and the last loud one where the tone's level falls below half: a fade
// where none belongs.
function dips(out) {
  const level = [];
  for (let i = 0; i < out.length; i += 2) level.push(Math.hypot(out[i], out[i + 1]));
  const first = level.findIndex((v) => v > kAmplitude / 2);
  let last = level.length - 1;
  while (last > first && level[last] <= kAmplitude / 2) --last;
  return level.slice(first, last).filter((v) => v <= kAmplitude / 2).length;
}

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log((ok ? "ok   " : "FAIL ") + what);
}

// The page's clock in 0.5 ms steps: a 20 ms block every 20 ms when its thread is free, those it
// owes at once when it is free again; the renderer's bursts of `burst` quanta every burst's
// length. busy(t) says whether the page's thread is held at t.
function run(sound, context, target, burst, busy, until_ms) {
  const block = 960;
  const burst_ms = 1000 * burst * kQuantum / kRate;
  let frame = 0, owed = 0, nextBurst_ms = burst_ms / 2;
  const out = [];
  for (let t = 0; t < until_ms; t += 0.5) {
    if (t % 20 === 0) ++owed;
    if (!busy(t)) {
      for (; owed > 0; --owed) {
        sound.play(tone(frame, block), block, typeof target === "function" ? target(t) : target);
        frame += block;
      }
    }
    if (t >= nextBurst_ms) {
      for (let q = 0; q < burst; ++q) out.push(...context.render());
      nextBurst_ms += burst_ms;
    }
  }
  return out;
}

// WebKit's bursts of 16 quanta, a page that keeps time, at a target of one block, 10 ms and the
// burst beyond a quantum (host/fill_target.h): never dry, no splice, no dropout.
{
  const { context, sound } = makeSound();
  const target = 960 + 480 + 15 * kQuantum;
  const out = run(sound, context, target, 16, () => false, 5000);
  check(sound.dryRuns === 0, "keeping time: never dry (" + sound.dryRuns + ")");
  check(dropouts(out) === 0 && splices(out) === 0 && dips(out) === 0,
        "keeping time: no dropout, splice or dip (" + dropouts(out) + ", " + splices(out) + ", " +
        dips(out) + ")");
  const level = sound.level();
  check(level >= 15 * kQuantum && level <= target + 960 + 16 * kQuantum,
        "keeping time: the level near the target (" + level + " of " + target + ")");
}

// The page's thread busy 80 ms in every 100 from 1 s on, the target grown by that: the blocks it
// owes come at once when it is free and are there for the next burst. Where they take the level
// is above the target by more than a block (here the level stays where it began, 40 ms above
// the target of the busy time): no cut, or the next hold would find too little.
{
  const { context, sound } = makeSound();
  const target = 960 + 480 + 15 * kQuantum + 80 * 48;
  const out = run(sound, context, (t) => t < 1000 ? target + 1920 : target, 16,
                  (t) => t >= 1000 && t % 100 < 80, 10000);
  const settled = out.slice(out.length / 5);
  check(sound.dryRuns === 0, "busy page: never dry (" + sound.dryRuns + ")");
  // What the page hands over at once when it is free again lasts it through its next hold.
  check(sound.cuts === 0, "busy page: never cut (" + sound.cuts + ")");
  check(dropouts(settled) === 0 && splices(settled) === 0 && dips(settled) === 0,
        "busy page: no dropout, splice or dip (" + dropouts(settled) + ", " + splices(settled) +
        ", " + dips(settled) + ")");
}

// A page held 300 ms once, with a target that does not cover it: the sound ends with a fade out
// and starts again with a fade in, nothing old after the wait, and no splice either side.
{
  const { context, sound } = makeSound();
  const target = 960 + 480 + 15 * kQuantum;
  const out = run(sound, context, target, 16, (t) => t >= 1000 && t < 1300, 3000);
  check(sound.dryRuns === 1, "held once: ran dry once (" + sound.dryRuns + ")");
  check(splices(out) === 0, "held once: no splice (" + splices(out) + ")");
  // The tone's frame numbers go on where the page went on, so the phase after the wait is new:
  // the jump is at silence, where splices() does not look.
  check(dropouts(out) === 1, "held once: one dropout (" + dropouts(out) + ")");
}

// A level far above its target (the target fell after a hiccup) is cut back to it with a fade
// out and in: the level is near the target at once, no splice.
{
  const { context, sound } = makeSound();
  const block = 1280, target = 2400;
  let frame = 0;
  const out = [];
  sound.play(tone(frame, 4 * target), 4 * target, 4 * target);
  frame += 4 * target;
  for (let q = 0; q < 600; ++q) {
    if (q % 10 === 0) {
      sound.play(tone(frame, block), block, target);
      frame += block;
      if (q === 10) {
        check(sound.level() <= target + block,
              "cut: back at the target at once (" + sound.level() + " frames)");
      }
    }
    out.push(...context.render());
  }
  check(sound.cuts === 1, "cut: once (" + sound.cuts + ")");
  check(sound.dryRuns === 0, "cut: never dry (" + sound.dryRuns + ")");
  check(splices(out) === 0 && dropouts(out) === 0,
        "cut: no splice, no dropout (" + splices(out) + ", " + dropouts(out) + ")");
}

// The mean level is the level's mean over time, as a worklet's ring has it over quanta rendered
// evenly: a page held 80 ms in every 100 that hands five blocks over at once, then none.
{
  const { context, sound } = makeSound();
  const target = 9600;
  let frame = 0, sum = 0, count = 0;
  for (let q = 0; q < 1500; ++q) {
    if (q % 37 === 0) {  // 98.7 ms
      for (let b = 0; b < 5; ++b) {
        sound.play(tone(frame, 940), 940, target);
        frame += 940;
      }
    }
    context.render();
    if (q >= 750) {
      sum += sound.level();
      ++count;
    }
  }
  const mean = sum / count;
  check(Math.abs(sound.meanLevel() - mean) < 400,
        "the mean over time: " + Math.round(sound.meanLevel()) + " frames, the level's " +
        Math.round(mean));
}

// Taking over from sound that plays elsewhere until frame 4800: the first block starts there.
{
  const { context, sound } = makeSound(4800);
  sound.play(tone(0, 960), 960, 4800);
  check(sound.level() === 4800 + 960, "taking over: follows what plays (" + sound.level() + ")");
  let out = [];
  for (let q = 0; q < 45; ++q) out.push(...context.render());
  check(out.slice(0, 2 * 4800).every((v) => v === 0) && out[2 * 4800 + 2 * 200] !== 0,
        "taking over: nothing before it, the block after");
}

if (failures.length) {
  console.log(failures.length + " failed");
  process.exit(1);
}
