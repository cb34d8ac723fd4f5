#!/usr/bin/env python3
"""The page's engine under Node against the command: the same bytes for the same text and options.

    exact_test.py --page build/web/tintwell.html --command build/native/bin/tintwell-fade
                  [--cases 1200] [--seed 26]

Makes a random corpus (tests/web/corpus.py: every format, named template and colour space of the
page's catalogue, user templates good and bad, every option without a value such as --whole,
lines up to 32,767 characters of mixed scripts, controls and characters formats escape), runs
each case through tintwell.fade of the page's own engine under Node (tests/web/page_engine.js) and
through the command, and compares what each wrote byte for byte, and the error thrown with the
command's words. Then the rest of the script interface: readPalette and writePalette against the
command's --save and --palette, and the catalogue against --list-palettes and --help.
Exit status 0 when everything agrees. Python 3 standard library only.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import corpus  # noqa: E402


def node(page, *args):
    result = subprocess.run(["node", os.path.join(HERE, "page_engine.js"), page, *args], capture_output=True)
    if result.returncode != 0:
        sys.exit(f"exact_test: node {' '.join(args)} failed:\n{result.stderr.decode()}")
    return result.stdout


def first_difference(a, b):
    at = next((k for k in range(min(len(a), len(b))) if a[k] != b[k]), min(len(a), len(b)))
    return f"{len(a)} and {len(b)} bytes, first difference at byte {at}: {a[at:at + 40]!r} / {b[at:at + 40]!r}"


def check_cases(page, command, cases, work):
    cases_path = os.path.join(work, "cases.json")
    with open(cases_path, "w") as file:
        json.dump(cases, file)
    results = json.loads(node(page, "cases", cases_path, work))
    failures = []
    for n, (case, got) in enumerate(zip(cases, results)):
        want_error, want_output = corpus.run_command(command, case)
        label = f"case {n} ({json.dumps(case['options'])[:160]}, {len(case['text'])} characters)"
        if got["error"] != want_error:
            failures.append(f"{label}: error {got['error']!r}, the command's {want_error!r}")
        elif want_error is None:
            with open(os.path.join(work, f"{n}.out"), "rb") as file:
                output = file.read()
            if output != want_output:
                failures.append(f"{label}: {first_difference(output, want_output)}")
    return failures


def check_interface(page, command, work):
    """readPalette, writePalette and the catalogue, each against the command."""
    fades = os.path.join(os.path.dirname(os.path.abspath(command)), "fades")
    checks = os.path.join(work, "interface.js")
    saved = {}
    palettes = [(["#FF0000", "#FF8000", "#FFFF00"], 3), (["red", "gold"], None),
                (["#000000"] * 8, 8), (["#FFFFFF", "#123456", "#ABCDEF", "#0F0F0F", "#F0F0F0"], 2)]
    for n, (colours, count) in enumerate(palettes):
        path = os.path.join(work, f"saved{n}.fad")
        args = [command, "--colors", ",".join(colours), "--save", path] + (["--count", str(count)] if count else [])
        subprocess.run(args, check=True)
        with open(path, "rb") as file:
            saved[n] = list(file.read())
    listing = subprocess.run([command, "--list-palettes"], capture_output=True, text=True, check=True).stdout.split()
    shipped = {}
    for name in listing:
        with open(os.path.join(fades, name + ".fad"), "rb") as file:
            shipped[name] = list(file.read())
    refused = subprocess.run([command, "--colors", "red", "--save", os.path.join(work, "x.fad")],
                             capture_output=True)
    with open(checks, "w") as file:
        file.write(f"""
const palettes = {json.dumps(palettes)};
const saved = {json.dumps(saved)};
const shipped = {json.dumps(shipped)};
const catalogue = tintwell.catalogue();
// writePalette gives the bytes --save writes; readPalette reads them back.
palettes.forEach(([colours, count], n) => {{
  const bytes = tintwell.writePalette({{ colours, count: count ?? undefined }});
  assert.deepStrictEqual(Array.from(bytes), saved[n], `writePalette ${{n}}`);
  const read = tintwell.readPalette(bytes);
  assert.strictEqual(read.colours.length, 8);
  assert.strictEqual(read.count, count ?? colours.length);
}});
assert.deepStrictEqual(tintwell.readPalette(Uint8Array.from(saved[0])).colours.slice(0, 4),
                       ["#FF0000", "#FF8000", "#FFFF00", "#000000"]);
// The shipped palettes: the catalogue lists those --list-palettes names, each as its file reads.
assert.deepStrictEqual(catalogue.palettes.map((p) => p.name), {json.dumps(listing)});
for (const palette of catalogue.palettes) {{
  const read = tintwell.readPalette(Uint8Array.from(shipped[palette.name]), palette.name + ".fad");
  assert.deepStrictEqual(read, {{ colours: palette.colours, count: palette.count }}, palette.name);
}}
// What is no palette file is refused with the command's words, and nothing of it is kept.
assert.throws(() => tintwell.readPalette(new TextEncoder().encode("hello"), "notes.txt"),
              /^Error: cannot use 'notes.txt': it is not a palette file/);
assert.throws(() => tintwell.readPalette(new Uint8Array(0)), /it is not a palette file/);
assert.throws(() => tintwell.writePalette({{ colours: ["red"] }}),
              (e) => e.message === {json.dumps(corpus.command_words(refused.stderr))});
assert.throws(() => tintwell.fade("x", {{ colours: ["red", "blue"], nonsense: true }}),
              /^Error: unknown option '--nonsense'/);
assert.throws(() => tintwell.fade(42, {{ colours: ["red", "blue"] }}), TypeError);
// An argument cannot hold a NUL, as no program's can: refused, never cut in two.
assert.throws(() => tintwell.fade("ab", {{ colours: ["red", "blue"], template: "\\0{{char}}" }}),
              /^Error: an argument cannot hold the NUL character: '\\\\0\\{{char\\}}'$/);
// The preview: the html page's lines, mirc's and ansi256's colours as their readers show them,
// cut after as many characters as asked, the count of all of them beside.
const preview = (format, text = "ab", limit) =>
  tintwell.preview(text, {{ colours: ["#FF0000", "#0000FF"], format }}, limit);
assert.strictEqual(preview("markup").html,
  '<div class="line"><span style="color:#800080">a</span><span style="color:#0000FF">b</span></div>\\n');
assert.match(preview("mirc").html, /<span style="color:#740074">a<\\/span>/);
assert.match(preview("ansi256").html, /<span style="color:#870087">a<\\/span>/);
assert.match(tintwell.preview("a", {{ colours: ["#000000", "#FF0000"], format: "ansi" }}).html, /color:#FF0000/);
assert.strictEqual(preview("markup").characters, 2);
const lines = preview("markup", "a<b\\n\\nc&d", 3);
assert.strictEqual(lines.characters, 6);
assert.strictEqual(lines.html.replace(/<span style="color:#\\w+">/g, "<s>"),
  '<div class="line"><s>a</span><s>&lt;</span><s>b</span></div>\\n<div class="line"></div>\\n');
assert.strictEqual(preview("markup", "ab\\ncd", 2).html.replace(/<span style="color:#\\w+">/g, "<s>"),
  '<div class="line"><s>a</span><s>b</span></div>\\n');
assert.strictEqual(preview("markup", "", 2).html, "");
// Options with a value and actions are told apart from those that change a fade.
const option = (name) => catalogue.options.find((o) => o.name === name);
assert.deepStrictEqual([option("whole").value, option("whole").action], [false, false]);
assert.deepStrictEqual([option("help").action, option("save").action, option("format").value], [true, true, true]);
assert.match(option("whole").help, /^one fade over all of the input/);
""")
    result = subprocess.run(["node", os.path.join(HERE, "page_engine.js"), page, "script", checks],
                            capture_output=True, text=True)
    return [] if result.returncode == 0 else [f"the script interface: {result.stderr.strip()}"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--command", required=True)
    parser.add_argument("--cases", type=int, default=1200)
    parser.add_argument("--seed", type=int, default=26)
    args = parser.parse_args()
    catalogue = json.loads(node(args.page, "catalogue"))
    cases = corpus.corpus(catalogue, args.cases, args.seed)
    with tempfile.TemporaryDirectory(prefix="tintwell-web-") as work:
        failures = check_cases(args.page, args.command, cases, work)
        failures += check_interface(args.page, args.command, work)
    for failure in failures[:40]:
        print(f"DIFFERS: {failure}")
    formats = {c["options"].get("format", "template") for c in cases}
    long_lines = sum(1 for c in cases if any(len(line) >= 32_766 for line in c["text"].split("\n")))
    print(f"{len(cases) - len(failures)} of {len(cases)} cases and the interface checks agree "
          f"(formats {', '.join(sorted(formats))}; {sum('whole' in c['options'] for c in cases)} with --whole; "
          f"{long_lines} with a line of 32,766 characters or more)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
