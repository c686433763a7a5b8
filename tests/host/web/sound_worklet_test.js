// The page's sound player (src/host/web/sound_worklet.js) on node, in a context of its own that
// stands in for the browser's audio worklet scope: the tests post it the page's blocks and render
// its quanta by a clock of their own.
"use strict";

const fs = require("fs");
const path = require("path");
const vm = require("vm");

const kRate = 48000;
const kQuantum = 128;
const source = fs.readFileSync(
    path.join(__dirname, "..", "..", "..", "src", "host", "web", "sound_worklet.js"), "utf8");

// A fresh player, and the means to drive it.
function makePlayer() {
  let now_ms = 0;
  const said = [];
  let Player = null;
  const context = {
    sampleRate: kRate,
    currentFrame: 0,
    Date: { now: () => Math.floor(now_ms) },
    Math,
    Float32Array,
    AudioWorkletProcessor: class {
      constructor() { this.port = { postMessage: (m) => said.push(m), onmessage: null }; }
    },
    registerProcessor: (name, cls) => { Player = cls; },
  };
  vm.runInNewContext(source, context);
  const player = new Player();
  return {
    player,
    said,
    post(samples, target, sent) { player.port.onmessage({ data: { samples, target, sent } }); },
    // One quantum at time t_ms; its output, interleaved.
    render(t_ms) {
      now_ms = t_ms;
      const left = new Float32Array(kQuantum), right = new Float32Array(kQuantum);
      player.process([], [[left, right]]);
      context.currentFrame += kQuantum;
      const out = [];
      for (let i = 0; i < kQuantum; ++i) out.push(left[i], right[i]);
      return out;
    },
  };
}

const { tone, splices } = require("./test_tone.js").toneAt(kRate);

const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log((ok ? "ok   " : "FAIL ") + what);
}

// After running dry, nothing from before plays under the fade in: the frames left when it ran
// dry go with it.
{
  const p = makePlayer();
  const target = 1440;  // 30 ms
  const old = new Int16Array(2 * 2000).fill(8000);  // old sound: the right channel positive
  p.post(old, target);
  let t = 0;
  while (p.player.dryRuns === 0) p.render(t += 128 / 48);
  check(p.player.dryRuns === 1 && !p.player.playing, "ran dry once");
  // New sound (the right channel negative), a little short of the target: with what was left
  // when the player ran dry (32 frames) it would reach it.
  p.post(new Int16Array(2 * 1420).fill(-8000), target);
  const after = p.render(t += 128 / 48);
  p.post(new Int16Array(2 * 200).fill(-8000), target);
  for (let q = 0; q < 10; ++q) after.push(...p.render(t += 128 / 48));
  const oldHeard = after.filter((v, i) => i % 2 === 1 && v > 0).length;
  check(oldHeard === 0, "no old frame after the dry run (" + oldHeard + " heard)");
  check(after.some((v, i) => i % 2 === 1 && v < -0.2), "the new sound plays");
}

// A level far above the target (the audio thread stalled while the page went on, or the target
// fell) is cut to it within a few quanta, with a fade out and in and no splice.
{
  const p = makePlayer();
  const target = 1440, block = 1024;  // 30 ms, and blocks of eight quanta
  let frame = 0, t = 0;
  const out = [];
  p.post(tone(frame, 2 * target), target);
  frame += 2 * target;
  for (let q = 0; q < 400; ++q) {
    t += 128 / 48;
    if (q % 8 === 0 && q !== 200) {
      p.post(tone(frame, block), target);
      frame += block;
    }
    if (q === 200) {  // 200 ms at once
      p.post(tone(frame, 9600), target);
      frame += 9600;
    }
    out.push(...p.render(t));
    if (q === 210) {
      check(p.player.level <= target + block + 10 * 48 + 128,
            "back near the target within ten quanta (" + p.player.level + " frames)");
    }
  }
  check(p.player.cuts === 1, "one cut (" + p.player.cuts + ")");
  check(p.player.dryRuns === 0, "never dry (" + p.player.dryRuns + ")");
  check(splices(out) === 0, "no splice (" + splices(out) + ")");
}

// Quanta rendered back to back are said as a burst: WebKit's 30 ms of them every 40 ms.
{
  const p = makePlayer();
  p.post(new Int16Array(2 * 48000).fill(100), 1440);
  for (let b = 0; b < 30; ++b) {
    for (let q = 0; q < 11; ++q) p.render(40 * b + q * 0.05);
  }
  const last = p.said[p.said.length - 1];
  check(last.burst === 11 * 128, "the burst said: " + last.burst + " frames");
}

// A third of a second rendered at once (the audio thread catching up after it was held) is a
// one-off, not a way of rendering: the bursts said are the regular ones after it, also while the
// player waits with nothing to play.
{
  const p = makePlayer();
  let t = 0;
  for (let q = 0; q < 110; ++q) p.render(t + q * 0.01);  // 0.29 s of quanta back to back
  for (let b = 1; b <= 12; ++b) {
    for (let q = 0; q < 11; ++q) p.render(t + 40 * b + q * 0.05);
  }
  const last = p.said[p.said.length - 1];
  check(last.burst === 11 * 128 && last.oneOffs === 1,
        "a catch-up left out: " + last.burst + " frames said, " + last.oneOffs + " left out");
}

// How long the page's blocks took to come is said once, the longest since the last word: a block
// posted at 40 ms that comes at 100 ms waited 60 ms; one the page did not stamp says nothing.
{
  const p = makePlayer();
  p.render(0);
  p.post(new Int16Array(2 * 4800).fill(100), 1440);
  let t = 0;
  while (p.said.length === 0) p.render(t += 2.7);
  p.render(t = 100);
  p.post(new Int16Array(2 * 480).fill(100), 1440, 90);
  p.post(new Int16Array(2 * 480).fill(100), 1440, 40);
  p.post(new Int16Array(2 * 480).fill(100), 1440);
  const before = p.said.length;
  while (p.said.length === before) p.render(t += 2.7);
  const waited = p.said.slice(before).map((m) => m.waited);
  const next = p.said.length;
  while (p.said.length === next) p.render(t += 2.7);
  check(waited[0] === 60, "the longest wait said: " + waited[0] + " ms");
  check(p.said[p.said.length - 1].waited === 0,
        "said once: " + p.said[p.said.length - 1].waited + " ms");
}

// WebKit's bursts with a page that posts a 20 ms block every 20 ms at a target grown by the
// burst beyond one quantum (host/sound/fill_target.h): never dry, no splice, after the first start.
{
  const p = makePlayer();
  const burst = 11 * 128;
  const target = 1440 + burst - 128;
  let frame = 0;
  const out = [];
  let quanta = 0;
  for (let t = 0; t < 20000; t += 0.5) {
    if (t % 20 === 0) {
      p.post(tone(frame, 960), target);
      frame += 960;
    }
    // Every 40 ms the browser renders as many quanta as 40 ms take, at once from 10 ms in.
    const due = Math.floor(t / 40) * 40 + 10;
    if (t === due) {
      for (; quanta * 128 < (t + 30) * 48; ++quanta) out.push(...p.render(t + quanta * 1e-4));
    }
  }
  check(p.player.dryRuns <= 1, "dry at most at the start (" + p.player.dryRuns + ")");
  check(splices(out.slice(out.length / 4)) === 0, "no splice once going");
}

if (failures.length) {
  console.log(failures.length + " failed");
  process.exit(1);
}
