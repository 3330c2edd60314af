// The React tree the player draws: scenes with their layers, whole-video
// layers, and the transitions between scenes.
import { Component, createElement as h } from "react";
import { LayerContext, SceneContext } from "./clock.mjs";
import { layerProps } from "./layerTypes.mjs";
import { ease } from "./motion.mjs";
import { messageOf, report, stackOf } from "./report.mjs";

// Shows nothing in place of a layer whose component threw, and tries again on
// the next draw (the error may belong to one moment only).
class LayerBoundary extends Component {
  constructor(props) {
    super(props);
    this.state = { error: null, draw: props.draw };
  }

  static getDerivedStateFromProps(props, state) {
    return props.draw !== state.draw ? { error: null, draw: props.draw } : null;
  }

  static getDerivedStateFromError(error) {
    return { error };
  }

  componentDidCatch(error) {
    const { layer } = this.props;
    report(`Layer "${layer.id}" (${layer.type}): ${messageOf(error)}`, stackOf(error));
  }

  render() {
    return this.state.error ? null : this.props.children;
  }
}

export function isVisible(layer, time) {
  return !layer.hidden && time >= layer.in && time < layer.out;
}

function layerStyle(layer, type, width, height) {
  const turn = `rotate(${layer.rotation}deg) scale(${layer.scale})`;
  if (type.fill) {
    return {
      position: "absolute",
      left: 0,
      top: 0,
      width,
      height,
      transformOrigin: "50% 50%",
      transform: `translate(${layer.x - width / 2}px, ${layer.y - height / 2}px) ${turn}`,
      opacity: layer.opacity,
    };
  }
  return {
    position: "absolute",
    left: 0,
    top: 0,
    width: "max-content",
    transformOrigin: "0 0",
    transform: `translate(${layer.x}px, ${layer.y}px) ${turn} translate(-50%, -50%)`,
    opacity: layer.opacity,
  };
}

function LayerView({ layer, type, width, height, draw }) {
  return h("div", {
    "data-zoetra-layer": layer.id,
    "data-zoetra-global": layer.global ? "1" : "0",
    "data-zoetra-in": layer.in,
    "data-zoetra-locked": layer.locked ? "1" : undefined,
    style: layerStyle(layer, type, width, height),
  }, h(LayerContext.Provider, { value: layer },
    h(LayerBoundary, { layer, draw }, h(type.component, layerProps(type, layer)))));
}

// One scene at one time of its own clock. `types` maps layer types to their
// definitions; layers of unknown types are left out (the player reports them).
// `start` is the player time at which the scene's clock reads 0.
export function SceneView({ timing, time, start = 0, types, draw, style, transparent }) {
  const { width, height } = timing;
  const layers = (timing.layers ?? []).map((layer, index) => ({ layer, index }))
    .filter(({ layer }) => isVisible(layer, time) && types[layer.type]);
  return h(SceneContext.Provider, { value: { timing, time } },
    h("div", {
      "data-zoetra-scene": timing.sceneId,
      "data-zoetra-start": start,
      style: {
        position: "absolute",
        left: 0,
        top: 0,
        width,
        height,
        overflow: "hidden",
        background: transparent ? "transparent" : timing.background,
        transformOrigin: "50% 50%",
        ...style,
      },
    }, layers.map(({ layer, index }) => h(LayerView, {
      key: `${index}:${layer.id}`,
      layer,
      type: types[layer.type],
      width,
      height,
      draw,
    }))));
}

const blurRadius = 24;

// How the outgoing and the incoming scene look at progress p of a transition.
export function transitionStyles(type, p, width) {
  const e = ease("easeInOutCubic", p);
  switch (type) {
    case "crossfade":
      return { out: {}, in: { opacity: p } };
    case "push":
      return {
        out: { transform: `translateX(${-e * width}px)` },
        in: { transform: `translateX(${(1 - e) * width}px)` },
      };
    case "zoom":
      return {
        out: { transform: `scale(${1 + 0.25 * e})` },
        in: { transform: `scale(${0.8 + 0.2 * e})`, opacity: e },
      };
    case "blur":
      return {
        out: { filter: `blur(${e * blurRadius}px)` },
        in: { filter: `blur(${(1 - e) * blurRadius}px)`, opacity: e },
      };
    case "wipe":
      return { out: {}, in: { clipPath: `inset(0 ${(1 - e) * 100}% 0 0)` } };
    default:
      return { out: {}, in: {} };
  }
}

// The scenes of a video on screen at video time t, in timeline order, each
// with its own time and the style its transition gives it.
export function scenesAt(entries, t) {
  const shown = entries.filter((entry) => t >= entry.start - 1e-9 && t < entry.start + entry.timing.duration);
  if (shown.length === 0 && entries.length > 0) {
    const last = entries[entries.length - 1];
    if (t >= last.start) shown.push(last);
  }
  const styled = shown.map((entry) => ({ entry, time: t - entry.start, style: {} }));
  for (let i = 1; i < styled.length; i += 1) {
    const incoming = styled[i];
    const transition = incoming.entry.transitionIn;
    if (!transition || !(transition.duration > 0)) continue;
    const p = Math.min(1, Math.max(0, incoming.time / transition.duration));
    const styles = transitionStyles(transition.type, p, incoming.entry.timing.width);
    styled[i - 1].style = styles.out;
    incoming.style = styles.in;
  }
  return styled;
}
