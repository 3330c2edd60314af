// What a layer component can ask about the moment being drawn: the time, the
// scene's timing (cues, beats, layers) and its own layer.
import { createContext, useContext } from "react";
import { clamp, ease } from "./motion.mjs";

export const SceneContext = createContext(null);
export const LayerContext = createContext(null);

// Whole frames since the start of the clock; the small tolerance keeps a time
// computed as frame / fps on its own frame.
export function frameAt(time, fps) {
  return Math.floor(time * fps + 1e-6);
}

// The cues the layers read while a frame is drawn: their state, by scene and
// name (the player clears it before each drawing).
export const cueReads = new Map();

function cueInfo(timing, time, name) {
  const span = timing.cues?.[name];
  if (!span) {
    const known = Object.keys(timing.cues ?? {});
    const list = known.length ? known.map((cue) => `"${cue}"`).join(", ") : "none";
    throw new Error(`Unknown cue "${name}" in scene "${timing.sceneId}" (its cues: ${list}). Cues are declared under "cues" in scene.json.`);
  }
  const easing = timing.cueEasings?.[name] ?? "linear";
  const length = span.end - span.start;
  const linear = length > 0 ? clamp((time - span.start) / length) : time >= span.start ? 1 : 0;
  const info = {
    name,
    start: span.start,
    end: span.end,
    duration: Math.max(0, length),
    easing,
    since: time - span.start,
    linear,
    progress: ease(easing, linear),
    active: time >= span.start && time < span.end,
    reached: time >= span.start,
    done: time >= span.end,
  };
  cueReads.set(`${timing.sceneId}/${name}`, [info.linear, info.progress, info.active, info.reached, info.done]);
  return info;
}

// The beat (or bar) under `time` among ascending grid times.
export function gridInfo(times, time) {
  let index = -1;
  for (let i = 0; i < times.length && times[i] <= time + 1e-9; i += 1) index = i;
  const count = times.length;
  let length = 0;
  if (count >= 2) {
    const at = Math.min(Math.max(index, 0), count - 2);
    length = times[at + 1] - times[at];
  }
  const since = index >= 0 ? time - times[index] : Infinity;
  const phase = index >= 0 && length > 0 ? clamp(since / length, 0, 1 - Number.EPSILON) : 0;
  return { index, count, since, length, phase, time: index >= 0 ? times[index] : null };
}

// The scene as layer components see it, with times in scene seconds.
export function sceneInfo(timing, time) {
  return {
    id: timing.sceneId,
    start: timing.start ?? 0,
    duration: timing.duration,
    fps: timing.fps,
    width: timing.width,
    height: timing.height,
    background: timing.background,
    transitionIn: timing.transitionIn ?? null,
    cues: timing.cues ?? {},
    cueEasings: timing.cueEasings ?? {},
    beats: timing.beats ?? [],
    downbeats: timing.downbeats ?? [],
    layers: timing.layers ?? [],
    time,
    frame: frameAt(time, timing.fps),
    cue: (name) => cueInfo(timing, time, name),
  };
}

function sceneState(hook) {
  const state = useContext(SceneContext);
  if (!state) throw new Error(`${hook}() can only be called while the player draws a layer`);
  return state;
}

export function useTime() {
  return sceneState("useTime").time;
}

export function useFrame() {
  const state = sceneState("useFrame");
  return frameAt(state.time, state.timing.fps);
}

export function useScene() {
  const state = sceneState("useScene");
  return sceneInfo(state.timing, state.time);
}

export function useCue(name) {
  const state = sceneState("useCue");
  return cueInfo(state.timing, state.time, name);
}

export function useBeat() {
  const state = sceneState("useBeat");
  return gridInfo(state.timing.beats ?? [], state.time);
}

export function useBar() {
  const state = sceneState("useBar");
  return gridInfo(state.timing.downbeats ?? [], state.time);
}

// The layer being drawn: its resolved fields, and its own clock (`time` in
// seconds since it came on screen, `progress` from 0 to 1 over its window).
export function useLayer() {
  const layer = useContext(LayerContext);
  if (!layer) throw new Error("useLayer() can only be called inside a layer component");
  const time = sceneState("useLayer").time;
  const duration = layer.out - layer.in;
  return {
    ...layer,
    time: time - layer.in,
    duration,
    progress: duration > 0 ? clamp((time - layer.in) / duration) : 1,
  };
}
