// Makes a captured frame look as a page that shows only that moment draws it.
//
// Chromium keeps part of an element's paint state from frame to frame. When
// only an element's `transform` changes, it updates that transform alone and
// keeps the pixel rounding of the element's position it chose under the old
// transform: a position is rounded to whole pixels under a rotation or a
// scale and kept to the subpixel under a plain translation. Text that turned
// and then settled thus keeps its rounded position, up to half a pixel (two
// glyph positioning steps) away from where a fresh page draws it, and an
// exported frame would differ from `--render`'s frame of the same time.
//
// Before each captured frame every layer gains or loses an identity
// `translate`, which leaves the picture as it is but adds or removes a paint
// property of the layer, so Chromium works out the paint state of everything
// inside the layer anew. Only elements whose rounding changes are painted
// again; nothing else is rasterised again. The still-frame check does not
// count these writes (activity.mjs).
import { runtimeStyleSheets } from "./activity.mjs";

const sheet = new CSSStyleSheet();
let adopted = false;
let translated = false;

// The page's own rules for a layer's `translate` win over this one.
const identityTranslate = ":where([data-zoetra-layer]) { translate: 0px; }";

export function refreshLayerPaint() {
  if (!adopted) {
    runtimeStyleSheets.adopt(sheet);
    adopted = true;
  }
  translated = !translated;
  runtimeStyleSheets.replaceSync(sheet, translated ? identityTranslate : "");
}
