// @zoetra/runtime: what scene code imports to draw layers in time.
export { defineLayer, asset, font } from "./layerTypes.mjs";
export { useTime, useFrame, useScene, useCue, useBeat, useBar, useLayer } from "./clock.mjs";
export { ease, easingNames, clamp, interpolate, interpolateColors, spring, random, pulse } from "./motion.mjs";
export { delayRender, continueRender } from "./holds.mjs";
