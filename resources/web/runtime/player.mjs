// The player page's side of the application: window.__zoetra (load, seek,
// video, selection, render holds) and the messages the page sends back.
//
// Messages go to window.webkit.messageHandlers.zoetra.postMessage(body), which
// every hosting web view defines before the page's scripts run; each body is an
// object with a "type" member.
import { createElement as h, Fragment } from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { runtimeTimers } from "./activity.mjs";
import { builtInLayerTypes } from "./builtins.mjs";
import { cueReads } from "./clock.mjs";
import { clearHolds, holdUntil, waitForHolds } from "./holds.mjs";
import { collectLayerTypes, describeLayerTypes } from "./layerTypes.mjs";
import { refreshLayerPaint } from "./paintRefresh.mjs";
import { messageOf, setReporter, stackOf } from "./report.mjs";
import { SceneView, isVisible, scenesAt } from "./stage.mjs";
import { forgetCapture, frameChanged, noteFrameValues } from "./stillness.mjs";

const stage = document.getElementById("stage");

const state = {
  mode: "none", // "scene" after load, "video" after loadVideo
  scene: null, // { timing, types }
  entries: [], // video: { timing, types, start, transitionIn }
  video: null, // video: { timing, types } of the whole-video layers
  time: 0,
  draw: 0,
  selected: null, // { id, global }: global true for a whole-video layer, null for either
};

let lastError = null;
let lastSelection = null;

function post(message) {
  const handler = window.webkit?.messageHandlers?.zoetra;
  if (!handler) return;
  try {
    handler.postMessage(message);
  } catch {
    // A host that has gone away cannot be told.
  }
}

function capturing() {
  return document.body.dataset.capture === "1";
}

// Every error goes out; the live preview is spared repeats of the same error
// (it would otherwise get one per frame while playing).
function postError(message, stack = "") {
  const text = `${message}\n${stack}`;
  if (!capturing() && text === lastError) return;
  lastError = text;
  post({ type: "error", message, stack });
}
setReporter(postError);

function onUncaughtError(error) {
  postError(messageOf(error), stackOf(error));
}

const root = createRoot(stage, {
  onUncaughtError,
  onCaughtError: () => {},
  onRecoverableError: () => {},
});

function checkTiming(timing, what) {
  const fine = timing && typeof timing === "object"
    && [timing.width, timing.height, timing.fps, timing.duration].every(Number.isFinite);
  if (!fine) throw new Error(`${what} must be a resolved scene with width, height, fps and duration`);
  return {
    ...timing,
    cues: timing.cues ?? {},
    cueEasings: timing.cueEasings ?? {},
    layers: Array.isArray(timing.layers) ? timing.layers : [],
    beats: timing.beats ?? [],
    downbeats: timing.downbeats ?? [],
  };
}

async function importScene(url) {
  let module;
  try {
    module = await import(url);
  } catch (error) {
    const message = `Could not load the scene module ${url}: ${messageOf(error)}`;
    postError(message, stackOf(error));
    throw new Error(message);
  }
  const { types, defaultExports } = collectLayerTypes(module);
  if (defaultExports > 0) {
    postError(`${url}: a layer type is exported as default. Export it by name (export const Title = defineLayer(...)); the name is the layer's "type" in scene.json.`);
  }
  return { ...builtInLayerTypes, ...types };
}

function frameSize() {
  if (state.mode === "scene") return state.scene.timing;
  if (state.mode === "video") return state.video.timing;
  return null;
}

function fitStage() {
  const size = frameSize();
  if (!size) return;
  const scale = Math.min(window.innerWidth / size.width, window.innerHeight / size.height) || 0;
  const left = (window.innerWidth - size.width * scale) / 2;
  const top = (window.innerHeight - size.height * scale) / 2;
  // Written only when they differ: the still-frame check sees every write.
  const fitted = { width: `${size.width}px`, height: `${size.height}px`, transform: `translate(${left}px, ${top}px) scale(${scale})` };
  for (const [property, value] of Object.entries(fitted)) {
    if (stage.style[property] !== value) stage.style[property] = value;
  }
}

function unknownTypes(timing, time, types) {
  for (const layer of timing.layers) {
    if (!isVisible(layer, time) || types[layer.type]) continue;
    postError(`Layer "${layer.id}" has the unknown type "${layer.type}". Known types: ${Object.keys(types).sort().join(", ")}. `
      + "A layer type is a defineLayer() result exported under that name from a file in the scene's folder or in components/.");
  }
}

// The scene views of the frame, as the props of each.
function sceneViews() {
  const { timing, types } = state.scene;
  unknownTypes(timing, state.time, types);
  return [{ key: "scene", timing, time: state.time, types, draw: state.draw }];
}

function videoViews() {
  const shown = scenesAt(state.entries, state.time);
  const scenes = shown.map(({ entry, time, style }) => {
    unknownTypes(entry.timing, time, entry.types);
    return { key: entry.key, timing: entry.timing, time, start: entry.start, types: entry.types, draw: state.draw, style };
  });
  const front = shown.length ? shown[shown.length - 1].entry.types : {};
  const types = { ...state.video.types, ...front };
  unknownTypes(state.video.timing, state.time, types);
  const layers = {
    key: "video",
    timing: state.video.timing,
    time: state.time,
    types,
    draw: state.draw,
    transparent: true,
  };
  return [...scenes, layers];
}

// The runtime's own values of a frame: the scenes on screen with their
// transition styles and visible layers, and the cues the layers read.
function frameValues(views) {
  const scenes = views.map(({ key, timing, time, types, style }) => [
    key,
    style ?? null,
    timing.layers.filter((layer) => isVisible(layer, time) && types[layer.type]).map((layer) => layer.id),
  ]);
  return JSON.stringify([scenes, [...cueReads]]);
}

// CSS animations, Web Animations and SVG animations follow the player's time
// (each on its layer's clock) instead of the wall clock; CSS transitions jump
// to their end.
function syncAnimations() {
  const clock = (element) => {
    const scene = element.closest("[data-zoetra-start]");
    const layer = element.closest("[data-zoetra-layer]");
    return Math.max(0, state.time - Number(scene?.dataset.zoetraStart ?? 0) - Number(layer?.dataset.zoetraIn ?? 0));
  };
  for (const animation of document.getAnimations()) {
    if (typeof CSSTransition !== "undefined" && animation instanceof CSSTransition) {
      animation.finish();
      continue;
    }
    const target = animation.effect?.target;
    if (!target || !stage.contains(target)) continue;
    animation.pause();
    animation.currentTime = clock(target) * 1000;
  }
  for (const svg of stage.querySelectorAll("svg")) {
    if (svg.ownerSVGElement || typeof svg.pauseAnimations !== "function") continue;
    svg.pauseAnimations();
    svg.setCurrentTime(clock(svg));
  }
}

const resizeWatch = new ResizeObserver(() => updateSelection());
let watchedLayer = null;

function interactive() {
  return !capturing() && state.mode === "scene" && document.body.dataset.video !== "1";
}

// A scene and the whole video may each have a layer of the same id: a layer is
// named by its id and its list, "global" true for the whole video's.
function layerSelector({ id, global }) {
  const list = global === null ? "" : `[data-zoetra-global="${global ? "1" : "0"}"]`;
  return `[data-zoetra-layer="${CSS.escape(id)}"]${list}`;
}

function layerOf(wrapper) {
  return { layer: wrapper.dataset.zoetraLayer, global: wrapper.dataset.zoetraGlobal === "1" };
}

function updateSelection() {
  if (!interactive() || state.selected === null) return;
  const { id, global } = state.selected;
  const element = stage.querySelector(layerSelector(state.selected));
  if (element !== watchedLayer) {
    resizeWatch.disconnect();
    if (element) resizeWatch.observe(element);
    watchedLayer = element;
  }
  const message = { type: "selection", layer: id };
  if (global !== null) message.global = global;
  const frame = stage.getBoundingClientRect();
  if (element && frame.width > 0 && frame.height > 0) {
    const box = element.getBoundingClientRect();
    message.rect = {
      x: (box.left - frame.left) / frame.width,
      y: (box.top - frame.top) / frame.height,
      width: box.width / frame.width,
      height: box.height / frame.height,
    };
  }
  const text = JSON.stringify(message);
  if (text === lastSelection) return;
  lastSelection = text;
  post(message);
}

function draw() {
  if (state.mode === "none") return;
  state.draw += 1;
  fitStage();
  cueReads.clear();
  const views = state.mode === "scene" ? sceneViews() : videoViews();
  flushSync(() => root.render(h(Fragment, null, ...views.map((props) => h(SceneView, props)))));
  syncAnimations();
  noteFrameValues(frameValues(views));
  updateSelection();
}

function startContent() {
  forgetCapture();
  clearHolds();
  lastError = null;
  lastSelection = null;
  state.time = 0;
}

function announce(types) {
  post({ type: "layerTypes", types: describeLayerTypes(types) });
}

async function load(module, timing) {
  const checked = checkTiming(timing, "The scene timing");
  startContent();
  const types = await importScene(module);
  state.mode = "scene";
  state.scene = { timing: checked, types };
  state.entries = [];
  state.video = null;
  announce(types);
  draw();
}

function setTiming(timing) {
  if (!state.scene) throw new Error("setTiming() needs a scene loaded first");
  state.scene = { ...state.scene, timing: checkTiming(timing, "The scene timing") };
  lastError = null;
  draw();
}

function mergedGrid(entries, field) {
  const times = entries.flatMap((entry) => entry.timing[field].map((t) => t + entry.start)).sort((a, b) => a - b);
  return times.filter((t, i) => i === 0 || t - times[i - 1] > 1e-6);
}

async function loadVideo(entries, payload) {
  if (!Array.isArray(entries)) throw new Error("loadVideo() needs an array of scene entries");
  if (!payload || ![payload.width, payload.height, payload.fps].every(Number.isFinite)) {
    throw new Error("loadVideo() needs a payload with width, height and fps");
  }
  const checked = entries.map((entry, i) => ({
    key: `${i}:${entry.timing?.sceneId}`,
    timing: checkTiming(entry.timing, `The timing of video entry ${i}`),
    start: Number(entry.start) || 0,
    transitionIn: entry.transitionIn ?? null,
    module: entry.module,
  }));
  startContent();
  const typeLists = await Promise.all(checked.map((entry) => importScene(entry.module)));
  checked.forEach((entry, i) => { entry.types = typeLists[i]; });
  const all = Object.assign({ ...builtInLayerTypes }, ...typeLists);
  const duration = Math.max(0, ...checked.map((entry) => entry.start + entry.timing.duration));
  state.mode = "video";
  state.scene = null;
  state.entries = checked;
  state.video = {
    types: all,
    timing: {
      sceneId: "video",
      start: 0,
      duration,
      fps: payload.fps,
      width: payload.width,
      height: payload.height,
      background: "transparent",
      cues: {},
      cueEasings: {},
      layers: Array.isArray(payload.layers) ? payload.layers : [],
      beats: mergedGrid(checked, "beats"),
      downbeats: mergedGrid(checked, "downbeats"),
    },
  };
  announce(all);
  draw();
}

function seek(t) {
  if (!Number.isFinite(t)) throw new Error(`seek() needs a time in seconds, got ${t}`);
  state.time = t;
  draw();
}

const nextTask = () => new Promise((resolve) => { runtimeTimers.setTimeout(resolve, 0); });

// Holds for what the browser still loads on its own: images in the frame and
// web fonts.
function holdForLoading() {
  for (const image of stage.querySelectorAll("img")) {
    if (image.complete) continue;
    holdUntil(new Promise((resolve) => {
      image.addEventListener("load", resolve, { once: true });
      image.addEventListener("error", resolve, { once: true });
    }), `image ${image.getAttribute("src")}`);
  }
  if (document.fonts.status === "loading") holdUntil(document.fonts.ready, "fonts");
}

// Seeks and waits for the holds; answers the labels of those still pending.
async function seekAndSettle(t) {
  seek(t);
  await nextTask();
  holdForLoading();
  const pending = await waitForHolds();
  await nextTask();
  return pending;
}

// Like seekAndSettle, for a frame that will be captured: a capturing page
// draws it as a page showing only this moment would (paintRefresh.mjs).
async function seekAndWait(t) {
  const pending = await seekAndSettle(t);
  if (capturing()) refreshLayerPaint();
  return pending;
}

// Like seekAndWait, and tells whether the frame may differ from the one
// captured last (stillness.mjs): { pending, changed }. The caller captures
// whenever `changed` is true.
async function seekAndCompare(t) {
  const pending = await seekAndSettle(t);
  const changed = frameChanged();
  if (changed && capturing()) refreshLayerPaint();
  return { pending, changed };
}

function select(layer, global = null) {
  state.selected = typeof layer === "string" ? { id: layer, global: typeof global === "boolean" ? global : null } : null;
  lastSelection = null;
  updateSelection();
}

function layerAt(x, y) {
  for (const element of document.elementsFromPoint(x, y)) {
    const wrapper = element.closest("[data-zoetra-layer]");
    if (wrapper && wrapper.dataset.zoetraLocked !== "1") return layerOf(wrapper);
  }
  return null;
}

document.addEventListener("click", (event) => {
  if (!interactive()) return;
  const layer = layerAt(event.clientX, event.clientY);
  post(layer === null ? { type: "select" } : { type: "select", ...layer });
});

document.addEventListener("dblclick", (event) => {
  if (!interactive()) return;
  const layer = layerAt(event.clientX, event.clientY);
  if (layer !== null) post({ type: "edit", ...layer });
});

window.addEventListener("resize", () => {
  fitStage();
  updateSelection();
});

window.addEventListener("error", (event) => {
  const target = event.target;
  if (target instanceof Element) {
    const source = target.getAttribute("src") ?? target.getAttribute("href") ?? "";
    const layer = target.closest("[data-zoetra-layer]")?.dataset.zoetraLayer;
    const where = layer === undefined ? "" : `Layer "${layer}": `;
    postError(`${where}could not load ${target.tagName.toLowerCase()} "${source}"`);
    return;
  }
  postError(event.error == null ? event.message : messageOf(event.error), stackOf(event.error));
}, true);

window.addEventListener("unhandledrejection", (event) => {
  postError(`Unhandled rejection: ${messageOf(event.reason)}`, stackOf(event.reason));
});

window.__zoetra = { load, setTiming, seek, loadVideo, seekVideo: seek, select, seekAndWait, seekAndCompare };
post({ type: "ready" });
