#!/usr/bin/env node
// Builds React and React DOM from node_modules into browser ES modules for the
// player page: node scripts/build-web-vendor.mjs <output folder>
//
// The four entry modules (react, react/jsx-runtime, react-dom, react-dom/client)
// are bundled in one run with code splitting, so that they share one copy of
// React: a scene module and the scene runtime both import "react" through the
// page's import map and must meet the same instance.
import { createRequire } from "node:module";
import { mkdirSync, rmSync } from "node:fs";
import { build } from "esbuild";

const require = createRequire(import.meta.url);
const outdir = process.argv[2];
if (!outdir) {
  console.error("usage: build-web-vendor.mjs <output folder>");
  process.exit(2);
}

const entries = {
  "react": "react",
  "react-jsx-runtime": "react/jsx-runtime",
  "react-dom": "react-dom",
  "react-dom-client": "react-dom/client",
};

process.env.NODE_ENV = "production";
const identifier = /^[A-Za-z_$][A-Za-z0-9_$]*$/;

// React ships CommonJS; an ES module wrapper re-exports every member by name.
function wrapperSource(specifier) {
  const names = Object.keys(require(specifier)).filter((name) => identifier.test(name) && name !== "default");
  return [
    `import module from ${JSON.stringify(specifier)};`,
    "export default module;",
    `export const { ${names.join(", ")} } = module;`,
    "",
  ].join("\n");
}

const wrappers = {
  name: "vendor-wrappers",
  setup(builder) {
    builder.onResolve({ filter: /^vendor:/ }, (args) => ({ path: args.path.slice(7), namespace: "vendor" }));
    builder.onLoad({ filter: /.*/, namespace: "vendor" }, (args) => ({
      contents: wrapperSource(args.path),
      resolveDir: process.cwd(),
      loader: "js",
    }));
  },
};

rmSync(outdir, { recursive: true, force: true });
mkdirSync(outdir, { recursive: true });
await build({
  entryPoints: Object.fromEntries(Object.entries(entries).map(([out, spec]) => [out, `vendor:${spec}`])),
  bundle: true,
  splitting: true,
  format: "esm",
  target: "chrome102",
  minify: true,
  legalComments: "inline",
  define: { "process.env.NODE_ENV": '"production"' },
  outdir,
  outExtension: { ".js": ".mjs" },
  chunkNames: "shared-[hash]",
  plugins: [wrappers],
  logLevel: "error",
});
