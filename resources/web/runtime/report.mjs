// One channel for runtime errors of scene code; the player decides where they go.
import { mapStackLine } from "./sourceMaps.mjs";

let reporter = (message, stack) => console.error(message, stack);

export function setReporter(handler) {
  reporter = handler;
}

// The call frames of an error's stack: without the first line, which repeats
// the message, without frames inside React itself, and with frames in scene
// modules given as places in the project's source files.
export function stackOf(error) {
  const stack = typeof error?.stack === "string" ? error.stack : "";
  return stack.split("\n")
    .filter((line) => /^\s+at /.test(line) && !line.includes("/web/vendor/"))
    .map(mapStackLine)
    .join("\n");
}

export function messageOf(error) {
  if (error instanceof Error) return error.message || error.name;
  return String(error);
}

export function report(message, stack = "") {
  reporter(message, stack);
}
