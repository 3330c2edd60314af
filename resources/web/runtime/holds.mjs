// Render holds: work the frame must wait for (a font, an image, data) before
// it may be captured. A hold that is not released within its time limit stays
// pending and is reported by its label.
import { runtimeTimers } from "./activity.mjs";

export const defaultHoldLimitMs = 20000;

const pending = new Map();
let nextHandle = 1;
let wake = null;

function changed() {
  if (wake) {
    const resolve = wake;
    wake = null;
    resolve();
  }
}

// Holds the frame until continueRender(handle). Options: timeoutMs, the time
// after which the hold counts as failed (20 s when not given).
export function delayRender(label = "delayRender", options = {}) {
  const limit = Number.isFinite(options.timeoutMs) ? options.timeoutMs : defaultHoldLimitMs;
  const handle = nextHandle;
  nextHandle += 1;
  pending.set(handle, { label: String(label), deadline: performance.now() + limit });
  return handle;
}

export function continueRender(handle) {
  if (pending.delete(handle)) changed();
}

// Holds `promise` under `label` until it settles.
export function holdUntil(promise, label, options = {}) {
  const handle = delayRender(label, options);
  Promise.resolve(promise).then(
    () => continueRender(handle),
    () => continueRender(handle),
  );
}

export function clearHolds() {
  pending.clear();
  changed();
}

// Waits until no hold is pending or every pending hold has run out of time;
// resolves with the labels of the holds still pending.
export async function waitForHolds() {
  for (;;) {
    const now = performance.now();
    const live = [...pending.values()].filter((hold) => hold.deadline > now);
    if (live.length === 0) break;
    const next = Math.min(...live.map((hold) => hold.deadline));
    await new Promise((resolve) => {
      const timer = runtimeTimers.setTimeout(() => {
        wake = null;
        resolve();
      }, next - now + 1);
      wake = () => {
        runtimeTimers.clearTimeout(timer);
        resolve();
      };
    });
  }
  return [...pending.values()].map((hold) => hold.label);
}
