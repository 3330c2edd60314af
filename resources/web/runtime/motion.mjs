// Pure animation helpers: easing curves, interpolation, springs, colours and
// seeded randomness. None of them reads a clock; every value is a function of
// the numbers passed in, so a frame looks the same however it is reached.

function cubicBezier(x1, y1, x2, y2) {
  const curve = (s, p1, p2) => 3 * s * (1 - s) * (1 - s) * p1 + 3 * s * s * (1 - s) * p2 + s * s * s;
  return (t) => {
    let s = t;
    let lo = 0;
    let hi = 1;
    for (let i = 0; i < 30; i += 1) {
      if (curve(s, x1, x2) < t) lo = s;
      else hi = s;
      s = (lo + hi) / 2;
    }
    return curve(s, y1, y2);
  };
}

// The easing names of the documents and the inspector, with the same curves
// the inspector draws. Any other name eases linearly.
const curves = {
  linear: (t) => t,
  standard: cubicBezier(0.2, 0, 0, 1),
  emphasized: cubicBezier(0.05, 0.7, 0.1, 1),
  easeInQuad: (t) => t * t,
  easeOutQuad: (t) => 1 - (1 - t) ** 2,
  easeInOutQuad: (t) => (t < 0.5 ? 2 * t * t : 1 - (2 - 2 * t) ** 2 / 2),
  easeInCubic: (t) => t ** 3,
  easeOutCubic: (t) => 1 - (1 - t) ** 3,
  easeInOutCubic: (t) => (t < 0.5 ? 4 * t ** 3 : 1 - (2 - 2 * t) ** 3 / 2),
  easeOutQuart: (t) => 1 - (1 - t) ** 4,
  easeInOutQuart: (t) => (t < 0.5 ? 8 * t ** 4 : 1 - (2 - 2 * t) ** 4 / 2),
  easeInExpo: (t) => (t === 0 ? 0 : 2 ** (10 * t - 10)),
  easeOutExpo: (t) => (t === 1 ? 1 : 1 - 2 ** (-10 * t)),
  easeInOutExpo: (t) => {
    if (t === 0) return 0;
    if (t === 1) return 1;
    return t < 0.5 ? 2 ** (20 * t - 10) / 2 : (2 - 2 ** (10 - 20 * t)) / 2;
  },
  easeOutBack: (t) => {
    const u = t - 1;
    return 1 + 2.70158 * u ** 3 + 1.70158 * u ** 2;
  },
};

export const easingNames = Object.freeze(Object.keys(curves));

// Eased progress for an easing name (or an easing function) at progress t.
// t is not clamped.
export function ease(easing, t) {
  if (typeof easing === "function") return easing(t);
  const curve = Object.prototype.hasOwnProperty.call(curves, easing) ? curves[easing] : curves.linear;
  return curve(t);
}

export function clamp(value, min = 0, max = 1) {
  return Math.min(max, Math.max(min, value));
}

function checkRanges(name, input, output) {
  if (!Array.isArray(input) || !Array.isArray(output) || input.length < 2 || input.length !== output.length) {
    throw new Error(`${name}() needs two arrays of the same length, at least 2 entries each`);
  }
  for (let i = 1; i < input.length; i += 1) {
    if (!(input[i] > input[i - 1])) throw new Error(`${name}() needs a strictly ascending input range, got [${input.join(", ")}]`);
  }
}

// Where value lies among the input stops: the segment index and the eased
// progress within it.
function locate(value, input, options) {
  const clamped = options.clamp === false ? value : clamp(value, input[0], input[input.length - 1]);
  let i = 0;
  while (i < input.length - 2 && clamped > input[i + 1]) i += 1;
  const progress = (clamped - input[i]) / (input[i + 1] - input[i]);
  return { i, p: ease(options.easing ?? "linear", progress) };
}

// Maps value from the input stops to the output stops, piece by piece.
// Options: easing (a name or a function, applied within each piece) and
// clamp (true by default: values outside the input range hold the end values).
export function interpolate(value, input, output, options = {}) {
  checkRanges("interpolate", input, output);
  const { i, p } = locate(value, input, options);
  return output[i] + (output[i + 1] - output[i]) * p;
}

let colourContext = null;
function parseColour(text) {
  colourContext ??= document.createElement("canvas").getContext("2d");
  colourContext.fillStyle = "#00000000";
  colourContext.fillStyle = String(text);
  const css = colourContext.fillStyle;
  if (css.startsWith("#")) {
    return [1, 3, 5].map((k) => parseInt(css.slice(k, k + 2), 16)).concat(1);
  }
  const parts = css.slice(css.indexOf("(") + 1, -1).split(",").map(Number);
  return [parts[0], parts[1], parts[2], parts.length > 3 ? parts[3] : 1];
}

// Like interpolate, between CSS colours; returns an rgba() text.
export function interpolateColors(value, input, colours, options = {}) {
  checkRanges("interpolateColors", input, colours);
  const { i, p } = locate(value, input, options);
  const a = parseColour(colours[i]);
  const b = parseColour(colours[i + 1]);
  const mix = a.map((channel, k) => channel + (b[k] - channel) * p);
  const rgb = mix.slice(0, 3).map((channel) => Math.round(clamp(channel, 0, 255)));
  return `rgba(${rgb.join(", ")}, ${Math.round(clamp(mix[3]) * 1000) / 1000})`;
}

// A damped spring from `from` to `to`, `time` seconds after it was let go.
// Solved in closed form, so any time can be asked for directly.
export function spring(time, options = {}) {
  const { from = 0, to = 1, stiffness = 100, damping = 10, mass = 1, velocity = 0 } = options;
  if (!(stiffness > 0) || !(mass > 0) || !(damping >= 0)) {
    throw new Error("spring() needs stiffness > 0, mass > 0 and damping >= 0");
  }
  if (time <= 0) return from;
  const x0 = from - to;
  const w0 = Math.sqrt(stiffness / mass);
  const zeta = damping / (2 * Math.sqrt(stiffness * mass));
  let x;
  if (zeta < 1) {
    const wd = w0 * Math.sqrt(1 - zeta * zeta);
    x = Math.exp(-zeta * w0 * time) * (x0 * Math.cos(wd * time) + ((velocity + zeta * w0 * x0) / wd) * Math.sin(wd * time));
  } else if (zeta === 1) {
    x = Math.exp(-w0 * time) * (x0 + (velocity + w0 * x0) * time);
  } else {
    const root = Math.sqrt(zeta * zeta - 1);
    const r1 = -w0 * (zeta - root);
    const r2 = -w0 * (zeta + root);
    const c2 = (velocity - r1 * x0) / (r2 - r1);
    x = (x0 - c2) * Math.exp(r1 * time) + c2 * Math.exp(r2 * time);
  }
  return to + x;
}

// A number in [0, 1) that depends only on the seed (a number or a text).
export function random(seed) {
  const text = String(seed);
  let h = 2166136261;
  for (let i = 0; i < text.length; i += 1) {
    h = Math.imul(h ^ text.charCodeAt(i), 16777619);
  }
  h = Math.imul(h ^ (h >>> 15), h | 1);
  h ^= h + Math.imul(h ^ (h >>> 7), h | 61);
  return ((h ^ (h >>> 14)) >>> 0) / 4294967296;
}

// A decaying pulse: 1 at the moment something happened, falling towards 0.
// `since` is the time since that moment in seconds, `decay` the time constant.
export function pulse(since, decay = 0.15) {
  if (!(since >= 0) || !Number.isFinite(since)) return 0;
  return Math.exp(-since / decay);
}
