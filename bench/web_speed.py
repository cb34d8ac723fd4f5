#!/usr/bin/env python3
"""The page's engine beside the native command on the same input, and the page keeping up with typing.

Usage: bench/web_speed.py [--page PATH] [--command PATH] [--runs N] [--formats LIST] [--browser]

Generates its inputs (10,000 lines of 80 characters and 30 lines of 32,767, each in printable
ASCII and mixed with accented letters, CJK and emoji, as bench/command_speed.py mixes them),
then for each input and format takes the best of --runs runs of:
  - the native command (build/native/bin/tintwell-fade) reading the input from a file, its
    output to /dev/null (wall and CPU time, the process's start included);
  - tintwell.fade of the page's engine under Node (the engine taken out of the built page): the
    input as one string in, the result as a string out;
  - the engine alone under Node: the input's bytes in, the output left in its memory (wall and
    CPU time: a busy machine disturbs the CPU times less);
and prints both engine times against the native one (target for markup and ansi24: within 3
times). Then one line of 32,767 characters faded again as the page does at each keystroke
(tintwell.fade, and tintwell.preview of the 3,000 characters the page shows; target 50 ms), and
with --browser the page's whole update in headless Chromium, the text box set to that line: the
page's work in the frame that updates the result and the preview, with the layout it causes, and
the time until the frame after it.
Python 3 standard library (and python3-selenium for --browser); not a pass/fail test.
"""

import argparse
import json
import os
import random
import resource
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ASCII = [chr(c) for c in range(0x20, 0x7F)]
MIXED = ASCII + list("éèàüöçñÅØß") * 3 + [chr(c) for c in range(0x4E00, 0x4E40)] + \
    [chr(c) for c in range(0x1F600, 0x1F620)]
COLOURS = ["#FF0000", "#FF8000", "#FFFF00", "#00FF00", "#00FFFF", "#0000FF", "#8000FF", "#FF00FF"]
TARGET_RATIO = 3.0
TARGET_RETYPE_MS = 50.0


def make_input(path, lines, length, alphabet, seed):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for _ in range(lines):
            f.write("".join(rng.choice(alphabet) for _ in range(length)) + "\n")
    return path


def native_best(command, args, input_path, runs):
    """The best wall time and the best CPU time (user + system) of the runs, in milliseconds."""
    best, best_cpu = float("inf"), float("inf")
    for _ in range(runs):
        with open(input_path, "rb") as source, open(os.devnull, "wb") as sink:
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            started = time.perf_counter()
            subprocess.run([command, *args], stdin=source, stdout=sink, check=True)
            best = min(best, time.perf_counter() - started)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            best_cpu = min(best_cpu, after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    return best * 1000, best_cpu * 1000


def node_jobs(page, jobs, work):
    jobs_path = os.path.join(work, "jobs.json")
    with open(jobs_path, "w") as f:
        json.dump(jobs, f)
    result = subprocess.run(["node", os.path.join(HERE, "web_speed.js"), page, jobs_path],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"web_speed: node failed:\n{result.stderr}")
    return json.loads(result.stdout)


def retype_in_node(page, line_path, formats, runs, work):
    """tintwell.fade and tintwell.preview of one long line, as at each keystroke."""
    script = os.path.join(work, "retype.js")
    with open(script, "w") as f:
        f.write(f"""
const text = require("fs").readFileSync({json.dumps(line_path)}, "utf8").replace(/\\n$/, "");
const out = {{}};
for (const format of {json.dumps(formats)}) {{
  const options = {{ colours: {json.dumps(COLOURS[:3])}, format }};
  let best = Infinity;
  for (let k = 0; k < {runs}; ++k) {{
    const started = process.hrtime.bigint();
    tintwell.fade(text, options);
    tintwell.preview(text, options, 3000);
    best = Math.min(best, Number(process.hrtime.bigint() - started) / 1e6);
  }}
  out[format] = best;
}}
require("fs").writeFileSync({json.dumps(script + ".json")}, JSON.stringify(out));
""")
    result = subprocess.run(["node", os.path.join(ROOT, "tests", "web", "page_engine.js"), page, "script", script],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"web_speed: node failed:\n{result.stderr}")
    with open(script + ".json") as f:
        return json.load(f)


def retype_in_browser(page, line_path, formats, runs):
    """The page's whole update in headless Chromium: the text box set to the line, until the
    result and the preview frame are shown."""
    sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
    sys.dont_write_bytecode = True
    from browser_test import open_page, start_browser  # noqa: E402
    from selenium.webdriver.support.ui import Select  # noqa: E402
    with open(line_path, encoding="utf-8") as f:
        line = f.read().rstrip("\n")
    out = {}
    with tempfile.TemporaryDirectory(prefix="tintwell-bench-") as work:
        driver = start_browser(os.path.join(work, "profile"), work)
        try:
            open_page(driver, os.path.abspath(page))
            for fmt in formats:
                Select(driver.find_element("id", "format")).select_by_value(fmt)
                best = (float("inf"), float("inf"))
                for k in range(runs):
                    text = line[:-1] + ("ab"[k % 2])  # a keystroke: the last character changed
                    # The page updates in the next frame's callbacks, between the two here:
                    # [its work there, with the layout it causes; until the frame after it].
                    elapsed = driver.execute_async_script("""
                        const [text, done] = arguments;
                        const box = document.getElementById('text');
                        box.value = text;  // the text box's own layout is the browser's, not the page's
                        box.offsetHeight;
                        let frame = 0;
                        requestAnimationFrame(() => { frame = performance.now(); });
                        const started = performance.now();
                        box.dispatchEvent(new Event('input'));
                        requestAnimationFrame(() => {
                          document.body.offsetHeight;
                          const work = performance.now() - frame;
                          requestAnimationFrame(() => done([work, performance.now() - started]));
                        });
                    """, text)
                    best = (min(best[0], elapsed[0]), min(best[1], elapsed[1]))
                out[fmt] = best
        finally:
            driver.quit()
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--page", default=os.path.join(ROOT, "build", "web", "tintwell.html"))
    parser.add_argument("--command", default=os.path.join(ROOT, "build", "native", "bin", "tintwell-fade"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--formats", default="markup,ansi24,mirc,html")
    parser.add_argument("--browser", action="store_true", help="also time the page's update in Chromium")
    args = parser.parse_args()
    formats = args.formats.split(",")
    with tempfile.TemporaryDirectory(prefix="tintwell-bench-") as work:
        inputs = {}
        for shape, alphabet in (("ascii", ASCII), ("mixed", MIXED)):
            inputs[f"{shape} 10,000 x 80"] = make_input(os.path.join(work, f"{shape}-short.txt"), 10_000, 80,
                                                        alphabet, 1)
            inputs[f"{shape} 30 x 32,767"] = make_input(os.path.join(work, f"{shape}-long.txt"), 30, 32_767,
                                                        alphabet, 2)
        jobs, rows = [], []
        for name, path in inputs.items():
            for fmt in formats:
                options = {"colours": COLOURS[:3], "format": fmt}
                jobs.append({"input": path, "options": options, "runs": args.runs})
                rows.append((name, fmt, native_best(args.command, ["--colors", ",".join(COLOURS[:3]),
                                                                   "--format", fmt], path, args.runs)))
        times = node_jobs(args.page, jobs, work)
        print("wall time (CPU time): best of the runs; the ratios are to the native command's")
        print(f"{'input':<20}{'format':<9}{'native':>18}{'engine':>18}{'ratio':>12}{'fade()':>10}{'ratio':>7}"
              f"{'target':>8}")
        for (name, fmt, (native, native_cpu)), got in zip(rows, times):
            target = f"<= {TARGET_RATIO:g}" if fmt in ("markup", "ansi24") else ""
            print(f"{name:<20}{fmt:<9}{native:>6.1f} ({native_cpu:5.1f}) ms{got['engine']:>6.1f} "
                  f"({got['engineCpu']:5.1f}) ms{got['engine'] / native:>6.2f} ({got['engineCpu'] / native_cpu:.2f})"
                  f"{got['fade']:>8.1f}ms{got['fade'] / native:>7.2f}{target:>8}")
        line = make_input(os.path.join(work, "line.txt"), 1, 32_767, MIXED, 3)
        print(f"\none line of 32,767 characters (mixed) faded again, as at each keystroke (target "
              f"{TARGET_RETYPE_MS:g} ms):")
        for fmt, ms in retype_in_node(args.page, line, formats, args.runs * 4, work).items():
            print(f"  {fmt:<9} tintwell.fade + tintwell.preview under Node: {ms:6.1f} ms")
        if args.browser:
            for fmt, (work, shown) in retype_in_browser(args.page, line, formats, args.runs).items():
                print(f"  {fmt:<9} the page in Chromium: its update and layout {work:6.1f} ms, "
                      f"until the frame after it {shown:6.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
