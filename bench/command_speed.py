#!/usr/bin/env python3
"""Speed, memory and streaming of tintwell-fade beside a plain copy of its own output.

Usage: bench/command_speed.py [--command PATH] [--runs N] [--work DIR]

Generates its inputs (100,000 lines of 80 printable ASCII characters, 1,000
lines of 32,767; the same two shapes mixed with accented letters, CJK and
emoji), then for each input and format runs the command and `cat` of the
command's own output, interleaved, and keeps the best of --runs runs of each.
Prints the times, the ratios against the targets, the peak memory, the memory
per character of very long lines, and whether a line's result comes out of a
pipe before the next line is written. Python 3 standard library only; nothing
here is a pass/fail test of the build.
"""

import argparse
import os
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_COMMAND = os.path.join(HERE, "..", "build", "native", "bin", "tintwell-fade")
TIME = "/usr/bin/time"  # GNU time (Debian package time), for the peak memory

TWO = "FF0000,0000FF"
EIGHT = "FF0000,FF8000,FFFF00,00FF00,00FFFF,0000FF,8000FF,FF00FF"

ASCII = [chr(c) for c in range(0x20, 0x7F)]
# Accented Latin, CJK and emoji, each about a fifth of the characters.
MIXED = ASCII + list("éèàüöçñÅØß") * 3 + [chr(c) for c in range(0x4E00, 0x4E40)] + \
    [chr(c) for c in range(0x1F600, 0x1F620)]


def make_input(path, lines, length, alphabet, seed):
    rng = random.Random(seed)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for _ in range(lines):
            f.write("".join(rng.choice(alphabet) for _ in range(length)) + "\n")
    return path


def run_once(argv, stdin_path, stdout_path):
    """Wall time and peak resident memory (KB) of one run.

    The peak comes from GNU time, which runs the program from its own small
    process: a child forked from this Python process would count Python's
    memory too, as a process's peak carries over its exec.
    """
    with tempfile.NamedTemporaryFile("r") as report, \
            open(stdin_path, "rb") as source, open(stdout_path, "wb") as sink:
        started = time.perf_counter()
        process = subprocess.run([TIME, "-f", "%M", "-o", report.name, *argv], stdin=source, stdout=sink,
                                 stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - started
        peak = report.read().strip().splitlines()
    if process.returncode != 0:
        error = process.stderr.decode("utf-8", "replace")
        raise SystemExit(f"{' '.join(argv)} failed ({process.returncode}): {error}")
    return elapsed, int(peak[-1])


def measure(command, colours, fmt, input_path, work, runs):
    """Best time of the command and of cat of its output, interleaved; peak memory of the command."""
    output = os.path.join(work, "out.txt")
    best, best_cat, peak = float("inf"), float("inf"), 0
    for _ in range(runs):
        elapsed, rss = run_once([command, "--colors", colours, "--format", fmt], input_path, output)
        best, peak = min(best, elapsed), max(peak, rss)
        elapsed_cat, _ = run_once(["cat"], output, os.devnull)
        best_cat = min(best_cat, elapsed_cat)
    return best, best_cat, peak, os.path.getsize(output)


def long_line_memory(command, work):
    """Peak memory for one line of n characters, for growing n: bytes per character beyond the first."""
    sizes = [1_000_000, 4_000_000, 16_000_000]
    peaks = []
    for n in sizes:
        path = os.path.join(work, f"line-{n}.txt")
        with open(path, "w") as f:
            f.write("x" * n + "\n")
        _, rss = run_once([command, "--colors", TWO], path, os.devnull)
        peaks.append(rss)
        os.remove(path)
    per_char = [(peaks[i + 1] - peaks[i]) * 1024 / (sizes[i + 1] - sizes[i]) for i in range(len(sizes) - 1)]
    return list(zip(sizes, peaks)), per_char


def streaming(command):
    """Seconds until each of three lines written to a pipe comes out, the next not yet written."""
    process = subprocess.Popen([command, "--colors", TWO], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    delays = []
    try:
        for line in (b"first\n", b"second\n", b"third\n"):
            started = time.perf_counter()
            process.stdin.write(line)
            process.stdin.flush()
            ready, _, _ = select.select([process.stdout], [], [], 5.0)
            if not ready:
                delays.append(None)
                break
            process.stdout.readline()
            delays.append(time.perf_counter() - started)
    finally:
        process.stdin.close()
        process.wait(timeout=10)
    return delays


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--command", default=DEFAULT_COMMAND, help="the tintwell-fade to measure")
    parser.add_argument("--runs", type=int, default=5, help="runs of each measurement (best is kept)")
    parser.add_argument("--work", help="folder for the inputs and outputs (default: a temporary one)")
    options = parser.parse_args()
    command = os.path.abspath(options.command)
    if not os.access(command, os.X_OK):
        raise SystemExit(f"{command} is missing: build the native preset first")
    if not os.access(TIME, os.X_OK):
        raise SystemExit(f"{TIME} is missing: install Debian's package time")
    work = options.work or tempfile.mkdtemp(prefix="tintwell-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        print(f"command: {command}")
        inputs = {
            "ascii 100000x80": make_input(os.path.join(work, "a80.txt"), 100_000, 80, ASCII, 1),
            "ascii 1000x32767": make_input(os.path.join(work, "a32k.txt"), 1_000, 32_767, ASCII, 2),
            "mixed 100000x80": make_input(os.path.join(work, "m80.txt"), 100_000, 80, MIXED, 3),
            "mixed 1000x32767": make_input(os.path.join(work, "m32k.txt"), 1_000, 32_767, MIXED, 4),
        }
        # A command from before the ansi24/ansi256 formats (to measure a baseline) has "ansi" only.
        probe = subprocess.run([command, "--colors", TWO, "--format", "ansi24", "x"], capture_output=True)
        formats = [("markup 2", TWO, "markup"), ("markup 8", EIGHT, "markup")]
        formats += ([("ansi24 2", TWO, "ansi24"), ("ansi256 2", TWO, "ansi256")] if probe.returncode == 0
                    else [("ansi24 2", TWO, "ansi")])
        results = {}
        print(f"\n{'input':18} {'format':14} {'command':>9} {'cat':>8} {'ratio':>6} {'peak':>8} {'output':>11}")
        for name, path in inputs.items():
            for label, colours, fmt in formats:
                best, cat, peak, size = measure(command, colours, fmt, path, work, options.runs)
                results[(name, label)] = (best, cat, peak)
                print(f"{name:18} {label:14} {best:8.3f}s {cat:7.3f}s {best / cat:5.1f}x {peak / 1024:6.1f}MB "
                      f"{size / 1e6:9.1f}MB", flush=True)

        def ratio(a, b):
            return results[a][0] / results[b][0]

        print("\ntargets:")
        checks = []
        for shape in ("ascii 100000x80", "ascii 1000x32767"):
            best, cat, _ = results[(shape, "markup 2")]
            checks.append((f"markup within 5x of the copy, {shape}", best / cat, 5.0))
        for shape in inputs:
            checks.append((f"ansi24 within 1.5x of markup, {shape}", ratio((shape, "ansi24 2"), (shape, "markup 2")), 1.5))
            checks.append((f"8 colours within 1.1x of 2, {shape}", ratio((shape, "markup 8"), (shape, "markup 2")), 1.1))
        for length in ("100000x80", "1000x32767"):
            checks.append((f"non-ASCII within 1.5x of ASCII, {length}",
                           ratio((f"mixed {length}", "markup 2"), (f"ascii {length}", "markup 2")), 1.5))
        peak_32k = max(results[(s, label)][2] for s in ("ascii 1000x32767", "mixed 1000x32767")
                       for label, _, _ in formats)
        checks.append(("peak memory on 32,767-character lines (MB)", peak_32k / 1024, 4.0))
        sizes, per_char = long_line_memory(command, work)
        for (n, rss) in sizes:
            print(f"  one line of {n:>10,} characters: peak {rss / 1024:6.1f} MB")
        checks.append(("bytes per character beyond, long lines", max(per_char), 8.0))
        for what, value, target in checks:
            print(f"  {'ok  ' if value <= target else 'MISS'} {what}: {value:.2f} (target {target})")

        delays = streaming(command)
        shown = ", ".join("never" if d is None else f"{d * 1000:.1f} ms" for d in delays)
        print(f"  {'ok  ' if None not in delays else 'MISS'} streaming: each line out before the next is written "
              f"({shown})")
    finally:
        if not options.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
