// What scene code sets going on its own, beside the player's drawing: timer,
// frame and idle callbacks, canvas and WebGL drawing, writes that change what
// the page shows without touching the DOM (style sheets, scroll positions,
// form fields, selections, popovers, fonts), loads that finish, and what the
// page cannot follow at all (workers, message channels, network reads,
// offscreen canvases). The still-frame check (stillness.mjs) reads it.
//
// Installed when the runtime starts, after React and before any scene module
// runs. Every wrapper calls the original with the same receiver and arguments
// and returns its result. The runtime's own timers and style sheets use
// `runtimeTimers` and `runtimeStyleSheets`, so they do not count.

export const runtimeTimers = {
  setTimeout: window.setTimeout.bind(window),
  clearTimeout: window.clearTimeout.bind(window),
};
export const runtimeFetch = window.fetch.bind(window);
export const RuntimeRequest = window.XMLHttpRequest;

// The runtime's own style sheet writes, which do not count either.
const replaceSheetText = CSSStyleSheet.prototype.replaceSync;
const adoptedSheets = Object.getOwnPropertyDescriptor(Document.prototype, "adoptedStyleSheets");
export const runtimeStyleSheets = {
  replaceSync: (sheet, text) => Reflect.apply(replaceSheetText, sheet, [text]),
  adopt: (sheet) => Reflect.apply(adoptedSheets.set, document, [[...document.adoptedStyleSheets, sheet]]),
};

let events = 0;
const pending = new Set();
let unfollowed = false;
const shadowRootListeners = [];

function happened() {
  events += 1;
}

// events: how many things happened so far that may change the picture;
// pending: callbacks scheduled and not run or cancelled yet;
// unfollowed: something started whose effects the page cannot follow.
export function activity() {
  if (resources.takeRecords().length > 0) happened();
  return { events, pending: pending.size, unfollowed };
}

// Calls `listener` with every shadow root made from now on.
export function onShadowRoot(listener) {
  shadowRootListeners.push(listener);
}

function wrapMethod(owner, name, before, after) {
  const original = owner?.[name];
  if (typeof original !== "function") return;
  owner[name] = function (...args) {
    before?.(args);
    const result = Reflect.apply(original, this, args);
    after?.(result);
    return result;
  };
}

function wrapAccessor(proto, name, { onGet, onSet }) {
  const descriptor = proto && Object.getOwnPropertyDescriptor(proto, name);
  if (!descriptor || !descriptor.configurable) return;
  const { get, set } = descriptor;
  Object.defineProperty(proto, name, {
    ...descriptor,
    get: get && function () {
      onGet?.();
      return Reflect.apply(get, this, []);
    },
    set: set && function (value) {
      onSet?.();
      Reflect.apply(set, this, [value]);
    },
  });
}

const counts = (proto, names) => names.forEach((name) => wrapMethod(proto, name, happened));
const countsSetters = (proto, names) => names.forEach((name) => wrapAccessor(proto, name, { onSet: happened }));
const unfollowable = (owner, names) => names.forEach((name) => wrapMethod(owner, name, () => { unfollowed = true; }));

// A callback scheduler and its cancel: a scheduled callback is pending until
// it runs (once, unless `repeats`) or is cancelled; its run counts as an event.
function followCallbacks(schedule, cancel, ids, repeats = false) {
  const original = window[schedule];
  if (typeof original !== "function") return;
  window[schedule] = function (callback, ...rest) {
    if (typeof callback !== "function") {
      unfollowed = true;
      return Reflect.apply(original, this, [callback, ...rest]);
    }
    const token = {};
    pending.add(token);
    let id;
    const run = function (...args) {
      happened();
      if (!repeats) {
        pending.delete(token);
        ids.delete(id);
      }
      return Reflect.apply(callback, this, args);
    };
    id = Reflect.apply(original, this, [run, ...rest]);
    ids.set(id, token);
    return id;
  };
  for (const name of cancel) {
    wrapMethod(window, name, ([id]) => {
      pending.delete(ids.get(id));
      ids.delete(id);
    });
  }
}

// setTimeout and setInterval share their ids, and either clear cancels both.
const timerIds = new Map();
followCallbacks("setTimeout", ["clearTimeout", "clearInterval"], timerIds);
followCallbacks("setInterval", [], timerIds, true);
followCallbacks("requestAnimationFrame", ["cancelAnimationFrame"], new Map());
followCallbacks("requestIdleCallback", ["cancelIdleCallback"], new Map());

// Drawing into a canvas changes the picture and nothing in the DOM.
for (const name of ["CanvasRenderingContext2D", "OffscreenCanvasRenderingContext2D", "WebGLRenderingContext",
  "WebGL2RenderingContext", "ImageBitmapRenderingContext"]) {
  const proto = window[name]?.prototype;
  if (!proto) continue;
  const methods = Object.getOwnPropertyNames(proto)
    .filter((key) => key !== "constructor" && typeof Object.getOwnPropertyDescriptor(proto, key).value === "function");
  counts(proto, methods);
}

// Style sheets changed through the CSSOM; any access to a rule's declarations
// counts, since named writes to them cannot be watched one by one.
counts(window.CSSStyleSheet?.prototype, ["insertRule", "deleteRule", "addRule", "removeRule", "replace", "replaceSync"]);
counts(window.CSSGroupingRule?.prototype, ["insertRule", "deleteRule"]);
counts(window.CSSKeyframesRule?.prototype, ["appendRule", "deleteRule"]);
counts(window.CSSStyleDeclaration?.prototype, ["setProperty", "removeProperty"]);
countsSetters(window.CSSStyleDeclaration?.prototype, ["cssText"]);
countsSetters(window.CSSStyleRule?.prototype, ["selectorText"]);
countsSetters(window.StyleSheet?.prototype, ["disabled"]);
countsSetters(window.Document?.prototype, ["adoptedStyleSheets"]);
countsSetters(window.ShadowRoot?.prototype, ["adoptedStyleSheets"]);
for (const name of ["CSSStyleRule", "CSSKeyframeRule", "CSSPageRule", "CSSFontFaceRule"]) {
  wrapAccessor(window[name]?.prototype, "style", { onGet: happened });
}
counts(window.FontFaceSet?.prototype, ["add", "delete", "clear"]);

// Scroll positions, form fields, focus, selections, popovers and highlights.
counts(window.Element?.prototype, ["scroll", "scrollTo", "scrollBy", "scrollIntoView", "scrollIntoViewIfNeeded"]);
countsSetters(window.Element?.prototype, ["scrollTop", "scrollLeft"]);
counts(window, ["scroll", "scrollTo", "scrollBy"]);
counts(window.HTMLInputElement?.prototype, ["setRangeText", "setSelectionRange", "select", "stepUp", "stepDown"]);
countsSetters(window.HTMLInputElement?.prototype, ["value", "checked", "indeterminate", "valueAsNumber", "valueAsDate"]);
counts(window.HTMLTextAreaElement?.prototype, ["setRangeText", "setSelectionRange", "select"]);
countsSetters(window.HTMLTextAreaElement?.prototype, ["value"]);
countsSetters(window.HTMLSelectElement?.prototype, ["value", "selectedIndex"]);
countsSetters(window.HTMLOptionElement?.prototype, ["selected"]);
counts(window.HTMLElement?.prototype, ["focus", "blur", "showPopover", "hidePopover", "togglePopover"]);
counts(window.SVGElement?.prototype, ["focus", "blur"]);
const selectionProto = window.Selection?.prototype;
if (selectionProto) {
  counts(selectionProto, Object.getOwnPropertyNames(selectionProto)
    .filter((key) => key !== "constructor" && typeof Object.getOwnPropertyDescriptor(selectionProto, key).value === "function"));
}
counts(window.HighlightRegistry?.prototype, ["set", "delete", "clear"]);

// What runs beside the page or answers later, out of the check's sight.
for (const name of ["Worker", "SharedWorker", "MessageChannel", "BroadcastChannel", "EventSource", "WebSocket",
  "XMLHttpRequest"]) {
  const Original = window[name];
  if (typeof Original !== "function") continue;
  const Followed = function (...args) {
    unfollowed = true;
    return new.target ? Reflect.construct(Original, args, new.target === Followed ? Original : new.target) : Original(...args);
  };
  Followed.prototype = Original.prototype;
  Object.setPrototypeOf(Followed, Original);
  window[name] = Followed;
}
unfollowable(window, ["fetch", "postMessage"]);
unfollowable(window.HTMLCanvasElement?.prototype, ["transferControlToOffscreen"]);
unfollowable(window.Element?.prototype, ["setHTMLUnsafe"]);

wrapMethod(window.Element?.prototype, "attachShadow", null, (root) => {
  shadowRootListeners.forEach((listener) => listener(root));
});

// Loads that finish change what is shown without a DOM change: images,
// style sheets, fonts, and whatever style sheets fetch (background images).
window.addEventListener("load", happened, true);
window.addEventListener("error", happened, true);
document.fonts.addEventListener("loadingdone", happened);
document.fonts.addEventListener("loadingerror", happened);
const resources = new PerformanceObserver(happened);
resources.observe({ type: "resource" });
