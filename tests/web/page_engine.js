// The engine of a built tintwell.html under Node: the page's own engine script and module,
// taken out of the page, so that Node runs exactly what the browser runs.
//
//   node page_engine.js PAGE catalogue            the catalogue, as JSON on standard output
//   node page_engine.js PAGE cases CASES OUTDIR   each case of the JSON file CASES through
//       tintwell.fade: OUTDIR/<n>.out holds what it returned (UTF-8), and standard output a JSON
//       list of { error } (the message thrown, or null) in the cases' order
//   node page_engine.js PAGE script FILE          runs FILE with `tintwell` (the engine's
//       interface), Node's `assert`, `require`, `process` and `console` in scope; a thrown
//       error fails it
"use strict";

const fs = require("fs");
const path = require("path");
const vm = require("vm");
const assert = require("assert");

function scriptOf(page, id) {
  const found = new RegExp(`<script id="${id}"[^>]*>([\\s\\S]*?)</script>`).exec(page);
  if (!found) throw new Error(`the page has no script ${id}`);
  return found[1];
}

// The engine in a context of its own, as a page has: { context, tintwell }.
async function engineOf(pagePath) {
  const page = fs.readFileSync(pagePath, "utf8");
  const context = vm.createContext({
    TextEncoder, TextDecoder, WebAssembly, module: undefined, assert, require, process, console,
  });
  vm.runInContext(scriptOf(page, "engine-script"), context, { filename: "engine.js" });
  const moduleBytes = Buffer.from(scriptOf(page, "engine-module").trim(), "base64");
  context.tintwell = await vm.runInContext("TintwellEngine", context)(new Uint8Array(moduleBytes));
  return { context, tintwell: context.tintwell };
}

async function main() {
  const [pagePath, command, ...rest] = process.argv.slice(2);
  const { context, tintwell } = await engineOf(pagePath);
  if (command === "catalogue") {
    process.stdout.write(JSON.stringify(tintwell.catalogue()));
  } else if (command === "cases") {
    const [casesPath, outDir] = rest;
    const cases = JSON.parse(fs.readFileSync(casesPath, "utf8"));
    const encoder = new TextEncoder();
    const results = cases.map((c, n) => {
      try {
        fs.writeFileSync(path.join(outDir, `${n}.out`), encoder.encode(tintwell.fade(c.text, c.options)));
        return { error: null };
      } catch (error) {
        return { error: error.message };
      }
    });
    process.stdout.write(JSON.stringify(results));
  } else if (command === "script") {
    // In the engine's context, so that its values and the script's are of one kind.
    const body = fs.readFileSync(rest[0], "utf8");
    await vm.runInContext(`(async () => {\n${body}\n})()`, context, { filename: rest[0] });
  } else {
    throw new Error(`unknown command ${command}`);
  }
}

if (require.main === module) {
  main().catch((error) => {
    console.error(error.stack || String(error));
    process.exit(1);
  });
} else {
  module.exports = { engineOf };
}
