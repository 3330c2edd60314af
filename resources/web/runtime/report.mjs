// One channel for runtime errors of scene code; the player decides where they go.
let reporter = (message, stack) => console.error(message, stack);

export function setReporter(handler) {
  reporter = handler;
}

// The call frames of an error's stack: without the first line, which repeats
// the message, and without frames inside React itself.
export function stackOf(error) {
  const stack = typeof error?.stack === "string" ? error.stack : "";
  return stack.split("\n")
    .filter((line) => /^\s+at /.test(line) && !line.includes("/web/vendor/"))
    .join("\n");
}

export function messageOf(error) {
  if (error instanceof Error) return error.message || error.name;
  return String(error);
}

export function report(message, stack = "") {
  reporter(message, stack);
}
