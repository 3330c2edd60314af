// Layer types: the components that draw a scene's layers, with the parameters
// they declare for the inspector.
import { holdUntil } from "./holds.mjs";
import { report } from "./report.mjs";

const layerTypeMark = Symbol.for("zoetra.layerType");
const kinds = ["string", "number", "boolean", "color", "easing", "enum", "asset", "font"];
const fontKeys = ["font", "fontfamily", "family", "typeface"];

function checkParams(params) {
  if (!Array.isArray(params)) throw new Error("defineLayer(): params must be an array of parameter declarations");
  params.forEach((param, i) => {
    if (!param || typeof param.key !== "string" || param.key === "") {
      throw new Error(`defineLayer(): parameter ${i} needs a "key" text`);
    }
    if (!kinds.includes(param.kind)) {
      throw new Error(`defineLayer(): parameter "${param.key}" has kind ${JSON.stringify(param.kind)}; use one of ${kinds.join(", ")}`);
    }
    if (param.kind === "enum" && !Array.isArray(param.options)) {
      throw new Error(`defineLayer(): enum parameter "${param.key}" needs "options", an array of texts`);
    }
  });
}

// Declares a layer type. Export the result by name from a file of the scene
// or of components/: the export's name is what a layer's "type" refers to.
//   component: the React component that draws the layer; it receives the
//              layer's parameters as props (declared defaults filled in).
//   params:    parameter declarations { key, kind, label?, default?, min?,
//              max?, step?, options?, animatable?, group? }.
//   fill:      true for a layer that covers the whole frame (backgrounds).
export function defineLayer(definition) {
  if (!definition || typeof definition.component !== "function") {
    throw new Error("defineLayer() needs { component }, a function that returns what the layer shows");
  }
  const params = definition.params ?? [];
  checkParams(params);
  return Object.freeze({
    [layerTypeMark]: true,
    component: definition.component,
    params: Object.freeze(params.map((param) => Object.freeze({ ...param }))),
    fill: definition.fill === true,
  });
}

export function isLayerType(value) {
  return Boolean(value && value[layerTypeMark]);
}

// The layer types exported by a built scene module (a namespace of file
// namespaces, one per source file), later files overriding earlier ones.
export function collectLayerTypes(module) {
  const types = {};
  const unnamed = new Set();
  const visit = (name, value) => {
    if (!isLayerType(value)) return;
    if (name === "default") unnamed.add(value);
    else types[name] = value;
  };
  for (const [name, value] of Object.entries(module)) {
    visit(name, value);
    if (value && typeof value === "object" && !isLayerType(value)) {
      for (const [inner, exported] of Object.entries(value)) visit(inner, exported);
    }
  }
  const named = new Set(Object.values(types));
  const orphans = [...unnamed].filter((type) => !named.has(type));
  return { types, defaultExports: orphans.length };
}

// What the inspector learns about each layer type.
export function describeLayerTypes(types) {
  const described = {};
  for (const [name, type] of Object.entries(types)) {
    described[name] = { fill: type.fill, params: type.params };
  }
  return described;
}

// A project file as a URL the page can load. URLs and absolute paths are kept.
export function asset(path) {
  const text = String(path ?? "");
  if (text === "" || /^[a-z][a-z0-9+.-]*:/i.test(text) || text.startsWith("/")) return text;
  return `/project/${encodeURI(text.replace(/^\.\//, ""))}`;
}

const fontFileNames = /\.(ttf|otf|woff2?)$/i;
const loadedFonts = new Map();

// A font value of the documents (a family name, or the project path of a font
// file) as a CSS font-family. A font file is loaded once, holding the frame
// until it is ready.
export function font(value) {
  const text = String(value ?? "").trim();
  if (!fontFileNames.test(text)) return text;
  if (!loadedFonts.has(text)) {
    const family = `zoetra-font-${loadedFonts.size + 1}`;
    const face = new FontFace(family, `url("${asset(text)}")`);
    document.fonts.add(face);
    const loading = face.load().catch(() => report(`Could not load the font file "${text}"`));
    holdUntil(loading, `font ${text}`);
    loadedFonts.set(text, `"${family}"`);
  }
  return loadedFonts.get(text);
}

function isFontParam(param) {
  return param.kind === "font" || (param.kind === "string" && fontKeys.includes(param.key.toLowerCase()));
}

// The props a layer's component receives: declared defaults, overridden by the
// layer's own props; asset parameters become URLs and font parameters CSS
// font families.
export function layerProps(type, layer) {
  const props = {};
  for (const param of type.params) {
    if (Object.prototype.hasOwnProperty.call(param, "default")) props[param.key] = param.default;
  }
  Object.assign(props, layer.props ?? {});
  for (const param of type.params) {
    const value = props[param.key];
    if (typeof value !== "string") continue;
    if (param.kind === "asset") props[param.key] = asset(value);
    else if (isFontParam(param)) props[param.key] = font(value);
  }
  return props;
}
