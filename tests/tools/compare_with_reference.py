#!/usr/bin/env python3
"""tintwell-fade against a reference build of it: the same bytes for the same input.

    compare_with_reference.py REFERENCE CANDIDATE [--cases N] [--seed S] [--formats LIST]

Runs both programs on random palettes (2 to 8 colours, some cut by --count)
and random input (ASCII, accented letters, CJK, emoji, C0 and C1 controls,
DEL, CR LF, invalid UTF-8, empty lines, lines of every length up to a few
hundred and a few of tens or hundreds of thousands of characters), piped and
as TEXT, in the formats given (by default those every build has had; "template"
for a few --template ones), some with --space, --whole or --max-line and
COLORTERM set or not, and compares standard output, standard error and the exit
status byte for byte. The reference is the command as
built from an earlier commit, e.g.

    git worktree add /tmp/ref main && cmake -S /tmp/ref -B /tmp/ref/build \\
        -DCMAKE_BUILD_TYPE=Release && cmake --build /tmp/ref/build --target tintwell-fade

Exit status 0 when every case agrees.
"""

import argparse
import os
import random
import subprocess
import sys

FORMATS = ["markup", "ansi24", "ansi256", "html"]
TEMPLATES = ["{char}", "[{hex}]{char}{char}", "{r},{g},{b}:{char}|", "{char}{{{hex}}}", "<{hex}>"]

ALPHABETS = [
    [chr(c) for c in range(0x20, 0x7F)],
    list("éèàüöçñÅØß€"),
    [chr(c) for c in range(0x4E00, 0x4E20)],
    [chr(c) for c in range(0x1F600, 0x1F610)],
    [chr(c) for c in range(0x00, 0x20) if c != 0x0A] + ["\x7f"] + [chr(c) for c in range(0x80, 0xA0)],
    list("<>&\"'\\[]{}#,0123456789"),
]


def random_line(rng, length):
    weights = [rng.random() for _ in ALPHABETS]
    chars = []
    for _ in range(length):
        alphabet = rng.choices(ALPHABETS, weights)[0]
        chars.append(rng.choice(alphabet))
    line = "".join(chars).encode("utf-8")
    if rng.random() < 0.05:  # invalid UTF-8 somewhere
        at = rng.randrange(len(line) + 1)
        line = line[:at] + rng.choice([b"\xff", b"\xc3", b"\xed\xa0\x80", b"\xc0\xaf"]) + line[at:]
    if rng.random() < 0.1:
        line += b"\r"
    return line


COLORTERMS = ["", "truecolor", "24bit", "256"]


def random_case(rng, formats):
    colours = [f"{rng.randrange(1 << 24):06X}" for _ in range(rng.randint(2, 8))]
    args = ["--colors", ",".join(colours)]
    if rng.random() < 0.3:
        args += ["--count", str(rng.randint(2, len(colours)))]
    fmt = rng.choice(formats)
    args += ["--template", rng.choice(TEMPLATES)] if fmt == "template" else ["--format", fmt]
    if rng.random() < 0.3:
        args += ["--space", rng.choice(["rgb", "oklab", "hsv"])]
    if rng.random() < 0.15:
        args += ["--whole"]
    if rng.random() < 0.05:
        args += ["--max-line", str(rng.randint(1, 2000))]
    lengths = [rng.choice([0, 1, 2, 3, rng.randint(0, 80), rng.randint(0, 400)]) for _ in range(rng.randint(1, 30))]
    if rng.random() < 0.05:
        lengths.append(rng.choice([32_767, 40_000, 150_000]))
    lines = [random_line(rng, n) for n in lengths]
    environment = dict(os.environ, COLORTERM=rng.choice(COLORTERMS))
    if rng.random() < 0.2 and "--whole" not in args:  # one line as TEXT
        text = lines[0].split(b"\r")[0].replace(b"\0", b"")  # an argument holds no NUL
        return args + ["--", text], b"", environment
    ending = b"\n" if rng.random() < 0.8 else b""
    return args, b"\n".join(lines) + ending, environment


def run(command, args, data, environment):
    result = subprocess.run([command, *args], input=data, capture_output=True, env=environment)
    return result.returncode, result.stdout, result.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("reference")
    parser.add_argument("candidate")
    parser.add_argument("--cases", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--formats", default=",".join(FORMATS), help="comma-separated formats")
    options = parser.parse_args()
    rng = random.Random(options.seed)
    failures = 0
    for number in range(options.cases):
        args, data, environment = random_case(rng, options.formats.split(","))
        want = run(options.reference, args, data, environment)
        got = run(options.candidate, args, data, environment)
        if want != got:
            failures += 1
            print(f"case {number}: {args[:6]} differ: status {want[0]} / {got[0]}, "
                  f"stdout {len(want[1])} / {len(got[1])} bytes, stderr {want[2]!r} / {got[2]!r}")
    print(f"{options.cases - failures} of {options.cases} cases byte-identical")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
