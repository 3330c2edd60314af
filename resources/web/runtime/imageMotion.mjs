// Whether the images a page shows can move on their own: animated GIF, PNG,
// WebP or AVIF files play by the wall clock, and so do SVG files with
// animations or scripts inside. Each address is read once, in the background;
// until its answer is in, an image counts as moving.
import { runtimeFetch } from "./activity.mjs";

const known = new Map(); // address -> "still" | "moving" | "reading"

const stillTypes = new Set(["image/jpeg", "image/bmp", "image/x-icon", "image/vnd.microsoft.icon"]);
const svgMotion = /<(animate|animateMotion|animateTransform|set|discard|script)\b|@keyframes|animation|transition/i;

async function rasterMoves(response, type) {
  if (typeof ImageDecoder === "undefined" || !(await ImageDecoder.isTypeSupported(type))) return true;
  const decoder = new ImageDecoder({ data: await response.arrayBuffer(), type });
  try {
    await decoder.tracks.ready;
    const track = decoder.tracks.selectedTrack;
    return !track || track.animated || track.frameCount > 1;
  } finally {
    decoder.close();
  }
}

async function moves(address) {
  const response = await runtimeFetch(address);
  const type = (response.headers.get("content-type") ?? "").split(";")[0].trim().toLowerCase();
  if (!type.startsWith("image/")) return false; // fonts and the like
  if (stillTypes.has(type)) return false;
  if (type === "image/svg+xml") return svgMotion.test(await response.text());
  return rasterMoves(response, type);
}

function read(address) {
  known.set(address, "reading");
  moves(address).then(
    (moving) => known.set(address, moving ? "moving" : "still"),
    () => known.set(address, "moving"),
  );
}

// Whether any of the images at these addresses can move (or is not known yet).
export function anyImageMoves(addresses) {
  let moving = false;
  for (const address of addresses) {
    if (!address) continue;
    if (!known.has(address)) read(address);
    if (known.get(address) !== "still") moving = true;
  }
  return moving;
}
