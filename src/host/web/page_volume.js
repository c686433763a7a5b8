// The page's listening volume: 0 to 100 in steps of 10, and a mute, applied to the page's sound
// after the sound card's mixer (a gain node between the sound player and the speakers), so that
// what the game sets in the card's own mixer stays as the game sets it. The gain is the cube of
// the volume's fraction, as in the window; every change is ramped over 20 ms, never stepped, so
// that it does not click. The page remembers the volume and the mute for the next visit.
//
// Keys: Alt+Minus lowers, Alt+Equal (Alt+Plus) raises, Alt+M mutes and unmutes (the keypad's
// minus and plus with Alt as well); they never reach the game or the browser. The page's Mute
// button mutes too. Each change is shown to the player for a moment.
(function () {
  "use strict";
  const kStorageKey = "vemko.volume";
  const kStepPercent = 10;
  const kRamp_s = 0.020;
  const kShown_ms = 2000;

  let percent = 100;
  let muted = false;
  try {
    const kept = JSON.parse(window.localStorage.getItem(kStorageKey) || "null");
    if (kept && Number.isFinite(kept.percent)) {
      percent = Math.min(100, Math.max(0, Math.round(kept.percent)));
      muted = kept.muted === true;
    }
  } catch (error) {
    // No storage (a private window's, or turned off): the volume starts full, as on a first visit.
  }

  let context = null;
  let node = null;
  const listeners = [];

  function gain() {
    if (muted) return 0;
    const fraction = percent / 100;
    return fraction * fraction * fraction;
  }

  function describe() { return muted ? "Sound muted" : "Volume " + percent + "%"; }

  // The page's one place for the player's messages where it has one; else the status line, for
  // a moment.
  let shownTimer = null;
  function show(text) {
    if (typeof window.showPlayerMessage === "function") {
      window.showPlayerMessage(text);
      return;
    }
    const line = document.getElementById("message");
    if (!line) return;
    const before = shownTimer === null ? line.textContent : line.dataset.before;
    line.dataset.before = before;
    line.textContent = text;
    clearTimeout(shownTimer);
    shownTimer = setTimeout(function () {
      line.textContent = line.dataset.before || "";
      shownTimer = null;
    }, kShown_ms);
  }

  function changed() {
    if (node) {
      const now = context.currentTime;
      const param = node.gain;
      // From wherever the gain stands now, in a straight line to the new one.
      if (param.cancelAndHoldAtTime) {
        param.cancelAndHoldAtTime(now);
      } else {
        param.cancelScheduledValues(now);
        param.setValueAtTime(param.value, now);
      }
      param.linearRampToValueAtTime(gain(), now + kRamp_s);
    }
    try {
      window.localStorage.setItem(kStorageKey, JSON.stringify({ percent: percent, muted: muted }));
    } catch (error) {
      // Not remembered: the volume still holds for this visit.
    }
    for (const listener of listeners) listener();
    show(describe());
  }

  const volume = {
    // The gain node the page's sound goes through, once the page has its audio context.
    attach(audioContext, gainNode) {
      context = audioContext;
      node = gainNode;
      node.gain.value = gain();
    },
    lower() { muted = false; percent = Math.max(0, percent - kStepPercent); changed(); },
    raise() { muted = false; percent = Math.min(100, percent + kStepPercent); changed(); },
    toggleMute() { muted = !muted; changed(); },
    muted() { return muted; },
    // Calls `listener` after every change.
    onChange(listener) { listeners.push(listener); },
    // For checking: the volume, the mute, and the gain the node is at or going to.
    state() {
      return { percent: percent, muted: muted, gain: gain(), nodeGain: node ? node.gain.value : null };
    },
  };
  window.vemkoVolume = volume;

  // Before the page's own key handling (on the window), which would hand the key to the game.
  document.addEventListener("keydown", function (event) {
    if (!event.altKey || event.ctrlKey || event.metaKey) return;
    let act = null;
    if (event.code === "Minus" || event.code === "NumpadSubtract") act = volume.lower;
    if (event.code === "Equal" || event.code === "NumpadAdd") act = volume.raise;
    if (event.code === "KeyM") act = volume.toggleMute;
    if (!act) return;
    event.preventDefault();
    event.stopPropagation();
    if (!event.repeat || act !== volume.toggleMute) act();
  }, true);
})();
