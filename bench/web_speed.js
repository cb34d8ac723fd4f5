// The page's engine timed under Node (bench/web_speed.py runs it): the engine taken out of a built
// tintwell.html, as the browser runs it.
//
//   node web_speed.js PAGE JOBS   JOBS: a JSON list of { input (a file), args, runs }; prints a
//       JSON list of { fade, engine } per job: the best of its runs in milliseconds of
//       tintwell.fade (the text in, the result as a string out) and of the engine alone (the
//       input's bytes in, the output left in the engine's memory)
"use strict";

const fs = require("fs");
const path = require("path");
const { engineOf } = require(path.join(__dirname, "..", "tests", "web", "page_engine.js"));

// The best wall time and the best CPU time (user + system) of the runs, in milliseconds.
function best(runs, work) {
  let fastest = Infinity;
  let fastestCpu = Infinity;
  for (let k = 0; k < runs; ++k) {
    const cpu = process.cpuUsage();
    const started = process.hrtime.bigint();
    work();
    fastest = Math.min(fastest, Number(process.hrtime.bigint() - started) / 1e6);
    const used = process.cpuUsage(cpu);
    fastestCpu = Math.min(fastestCpu, (used.user + used.system) / 1e3);
  }
  return [fastest, fastestCpu];
}

async function main() {
  const [page, jobsPath] = process.argv.slice(2);
  const { tintwell } = await engineOf(page);
  const jobs = JSON.parse(fs.readFileSync(jobsPath, "utf8"));
  const results = jobs.map((job) => {
    const bytes = new Uint8Array(fs.readFileSync(job.input));
    const text = new TextDecoder().decode(bytes);
    const options = job.options;
    const args = tintwell.argumentsFor(options);
    tintwell.fade(text, options); // the engine's memory grown once, as a page's after its first fade
    const [fade] = best(job.runs, () => tintwell.fade(text, options));
    const [engine, engineCpu] = best(job.runs, () => tintwell.run(args, bytes, true));
    return { fade, engine, engineCpu };
  });
  process.stdout.write(JSON.stringify(results));
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
