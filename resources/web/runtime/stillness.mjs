// Whether the page can show anything other than what it showed at its last
// capture, so that the renderer may use that capture again. Conservative: any
// doubt means it can. The frame counts as unchanged only when, since then:
// - the DOM has not changed (a MutationObserver on the document and on every
//   shadow root; writing a value an attribute or text already has is no change);
// - the runtime's own values are the same: the scenes and layers on screen,
//   their transitions, and the cues the layers read;
// - every animation (CSS, Web Animations) shows the same progress, and none
//   runs by the wall clock;
// - nothing that scene code set going on its own happened or is pending
//   (activity.mjs): a requestAnimationFrame or timer loop keeps every frame
//   captured;
// and when, both then and now, nothing is loading (images, fonts), no video,
// audio or SVG animation is on the page, and no image can move on its own.
import { activity, onShadowRoot } from "./activity.mjs";
import { anyImageMoves } from "./imageMotion.mjs";

const watched = {
  subtree: true,
  childList: true,
  attributes: true,
  attributeOldValue: true,
  characterData: true,
  characterDataOldValue: true,
};

let mutated = false;

function changes(record) {
  if (record.type === "attributes") {
    return record.target.getAttributeNS(record.attributeNamespace, record.attributeName) !== record.oldValue;
  }
  if (record.type === "characterData") return record.target.data !== record.oldValue;
  return true;
}

function noteRecords(records) {
  if (records.some(changes)) mutated = true;
}

const observer = new MutationObserver(noteRecords);
observer.observe(document, watched);
onShadowRoot((root) => observer.observe(root, watched));

let values = "";
let baseline = null; // the page at the last capture; none since the content was loaded

// The runtime's own values of the frame just drawn, as one text.
export function noteFrameValues(text) {
  values = text;
}

// Forgets the last capture: the next frame is captured whatever it shows.
export function forgetCapture() {
  baseline = null;
}

const animationIds = new WeakMap();
let nextAnimationId = 1;

function animationsNow() {
  let running = false;
  const states = document.getAnimations().map((animation) => {
    if (!animationIds.has(animation)) animationIds.set(animation, nextAnimationId++);
    if (animation.playState === "running") running = true;
    const timing = animation.effect?.getComputedTiming() ?? {};
    return [animationIds.get(animation), animation.playState, timing.progress, timing.currentIteration];
  });
  return { running, text: JSON.stringify(states) };
}

// The images on the page, and whatever style sheets have loaded (background
// images and the like; which of them are on screen is not known).
function imageAddresses() {
  const addresses = [...document.images].map((image) => image.currentSrc || image.src);
  for (const image of document.querySelectorAll("image")) {
    const href = image.href?.baseVal;
    if (href) addresses.push(new URL(href, document.baseURI).href);
  }
  for (const entry of performance.getEntriesByType("resource")) {
    if (entry.initiatorType === "css") addresses.push(entry.name);
  }
  return addresses;
}

// Whether the page is at rest: nothing loading, pending or moving by itself.
function atRest(now, animations) {
  return now.pending === 0
    && !now.unfollowed
    && !animations.running
    && document.fonts.status !== "loading"
    && [...document.images].every((image) => image.complete)
    && !document.querySelector("video, audio, animate, animateMotion, animateTransform, set, discard")
    && !anyImageMoves(imageAddresses());
}

function pageNow() {
  noteRecords(observer.takeRecords());
  const now = activity();
  const animations = animationsNow();
  return { events: now.events, animations: animations.text, values, rest: atRest(now, animations) };
}

// Whether the page may show anything other than at the last capture. When it
// may, the page as it is now becomes the last capture: call this right before
// capturing, and capture whenever it answers true.
export function frameChanged() {
  const now = pageNow();
  const changed = baseline === null || mutated || !baseline.rest || !now.rest || now.events !== baseline.events
    || now.animations !== baseline.animations || now.values !== baseline.values;
  if (changed) {
    baseline = now;
    mutated = false;
  }
  return changed;
}
