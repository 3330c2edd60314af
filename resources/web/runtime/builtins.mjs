// The layer types every scene has: Text, Image and Shape.
import { createElement as h } from "react";
import { useLayer } from "./clock.mjs";
import { defineLayer } from "./layerTypes.mjs";
import { report } from "./report.mjs";

const Text = defineLayer({
  params: [
    { key: "text", kind: "string", default: "Your text" },
    { key: "font", kind: "font", default: "system-ui, sans-serif" },
    { key: "fontSize", kind: "number", default: 96, min: 8, max: 600, step: 1 },
    { key: "fontWeight", kind: "number", default: 700, min: 100, max: 900, step: 100 },
    { key: "color", kind: "color", default: "#111111" },
    { key: "align", kind: "enum", default: "center", options: ["left", "center", "right"] },
    { key: "lineHeight", kind: "number", default: 1.15, min: 0.5, max: 3, step: 0.05 },
    { key: "width", label: "Wrap width", kind: "number", default: 0, min: 0, max: 4000, step: 10 },
  ],
  component: ({ text, font, fontSize, fontWeight, color, align, lineHeight, width }) =>
    h("div", {
      style: {
        fontFamily: font,
        fontSize,
        fontWeight,
        color,
        textAlign: align,
        lineHeight,
        width: width > 0 ? width : "max-content",
        whiteSpace: "pre-wrap",
        overflowWrap: "break-word",
      },
    }, String(text ?? "")),
});

function ImageLayer({ src, width, radius }) {
  const layer = useLayer();
  if (!src) return null;
  const failed = () => report(`Image layer "${layer.id}" could not load "${layer.props?.src ?? src}"`);
  return h("img", {
    src,
    alt: "",
    draggable: false,
    onError: failed,
    style: { display: "block", width, height: "auto", borderRadius: radius },
  });
}

const Image = defineLayer({
  params: [
    { key: "src", label: "Image", kind: "asset", default: "" },
    { key: "width", kind: "number", default: 600, min: 1, max: 8000, step: 1 },
    { key: "radius", label: "Corner radius", kind: "number", default: 0, min: 0, max: 2000, step: 1 },
  ],
  component: ImageLayer,
});

const Shape = defineLayer({
  params: [
    { key: "shape", kind: "enum", default: "rectangle", options: ["rectangle", "ellipse"] },
    { key: "width", kind: "number", default: 360, min: 0, max: 8000, step: 1 },
    { key: "height", kind: "number", default: 360, min: 0, max: 8000, step: 1 },
    { key: "fill", kind: "color", default: "#3366ff" },
    { key: "radius", label: "Corner radius", kind: "number", default: 0, min: 0, max: 2000, step: 1 },
    { key: "stroke", kind: "color", default: "transparent" },
    { key: "strokeWidth", kind: "number", default: 0, min: 0, max: 200, step: 1 },
  ],
  component: ({ shape, width, height, fill, radius, stroke, strokeWidth }) =>
    h("div", {
      style: {
        boxSizing: "border-box",
        width,
        height,
        background: fill,
        borderRadius: shape === "ellipse" ? "50%" : radius,
        border: strokeWidth > 0 ? `${strokeWidth}px solid ${stroke}` : "none",
      },
    }),
});

export const builtInLayerTypes = Object.freeze({ Text, Image, Shape });
