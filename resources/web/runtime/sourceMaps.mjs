// Turns stack frames in built scene modules back into places in the project's
// source files, through the source map that scene builds inline in each module.
import { RuntimeRequest } from "./activity.mjs";

const maps = new Map();
const base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

function decodeMappings(text) {
  const lines = [];
  const state = [0, 0, 0, 0];
  for (const line of text.split(";")) {
    const segments = [];
    state[0] = 0;
    for (const segment of line.split(",")) {
      if (segment === "") continue;
      const fields = [];
      let value = 0;
      let shift = 0;
      for (const char of segment) {
        const digit = base64.indexOf(char);
        value += (digit & 31) << shift;
        if (digit & 32) {
          shift += 5;
        } else {
          fields.push(value & 1 ? -(value >>> 1) : value >>> 1);
          value = 0;
          shift = 0;
        }
      }
      for (let i = 0; i < Math.min(fields.length, 4); i += 1) state[i] += fields[i];
      if (fields.length >= 4) segments.push([...state]);
    }
    lines.push(segments);
  }
  return lines;
}

// The source map of a module, read once (a synchronous request: errors are
// reported as they happen). Modules are never fetched with fetch(), which the
// preview's web engine refuses for its own scheme.
function mapOf(url) {
  if (maps.has(url)) return maps.get(url);
  let map = null;
  try {
    const request = new RuntimeRequest();
    request.open("GET", url, false);
    request.send();
    const marker = "//# sourceMappingURL=data:application/json;base64,";
    const at = request.responseText.lastIndexOf(marker);
    if (at >= 0) {
      const json = JSON.parse(new TextDecoder().decode(
        Uint8Array.from(atob(request.responseText.slice(at + marker.length).trim()), (c) => c.charCodeAt(0)),
      ));
      const folder = new URL(".", new URL(url, location.href)).pathname.replace(/^\/build\//, "/.zoetra/build/");
      map = {
        sources: json.sources.map((source) => new URL(source, `https://project${folder}`).pathname.slice(1)),
        lines: decodeMappings(json.mappings),
      };
    }
  } catch {
    map = null;
  }
  maps.set(url, map);
  return map;
}

function place(url, line, column) {
  const map = mapOf(url);
  const segments = map?.lines[line - 1];
  if (!segments) return null;
  let found = null;
  for (const segment of segments) {
    if (segment[0] > column - 1) break;
    found = segment;
  }
  return found && `${map.sources[found[1]]}:${found[2] + 1}:${found[3] + 1}`;
}

// A stack line with frames in scene modules rewritten to source places.
export function mapStackLine(line) {
  return line.replace(/((?:https?|zoetra):\/\/[^\s()]*\/build\/[^\s()]*?\.mjs(?:\?[^\s():]*)?):(\d+):(\d+)/g,
    (whole, url, row, column) => place(url, Number(row), Number(column)) ?? whole);
}
