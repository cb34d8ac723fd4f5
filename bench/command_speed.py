#!/usr/bin/env python3
"""Speed, memory and streaming of tintwell-fade beside a plain copy of its own output.

Usage: bench/command_speed.py [--command PATH] [--baseline PATH] [--runs N] [--formats LIST] [--work DIR]

Generates its inputs (100,000 lines of 80 printable ASCII characters, 1,000
lines of 32,767; the same two shapes mixed with accented letters, CJK and
emoji), then for each input and format runs the command with its output to
/dev/null and `cat` of the command's own output (written once beforehand) to
/dev/null, interleaved, and keeps the best of --runs runs of each: wall time
and CPU time (user + system, which a busy machine disturbs less). With
--baseline, an earlier build of the command is measured in the same runs too,
in the formats it knows. Prints every ratio against its target, the peak
memory, the memory per character of very long lines, and whether a line's
result comes out of a pipe before the next line is written. Python 3 standard
library only; nothing here is a pass/fail test of the build.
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
    """Written in one piece, as the command writes its output for cat: a file written in small
    pieces takes the system longer to read back (smaller page-cache folios), which would weigh on
    the command's side of the ratio alone."""
    rng = random.Random(seed)
    text = "".join("".join(rng.choice(alphabet) for _ in range(length)) + "\n" for _ in range(lines))
    with open(path, "wb") as f:
        f.write(text.encode("utf-8"))
    return path


def run_once(argv, stdin_path, stdout_path):
    """Wall time, CPU time (user + system) and peak resident memory (KB) of one run.

    The peak comes from GNU time, which runs the program from its own small
    process: a child forked from this Python process would count Python's
    memory too, as a process's peak carries over its exec.
    """
    with tempfile.NamedTemporaryFile("r") as report, \
            open(stdin_path, "rb") as source, open(stdout_path, "wb") as sink:
        started = time.perf_counter()
        process = subprocess.Popen([TIME, "-f", "%M", "-o", report.name, *argv], stdin=source, stdout=sink,
                                   stderr=subprocess.PIPE)
        error = process.stderr.read()
        # The CPU time of GNU time's process includes the program's, which it waited for (and it is
        # finer than what GNU time itself prints).
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - started
        process.returncode = os.waitstatus_to_exitcode(status)
        peak = report.read().strip().splitlines()[-1]
    if process.returncode != 0:
        raise SystemExit(f"{' '.join(argv)} failed ({process.returncode}): {error.decode('utf-8', 'replace')}")
    return elapsed, usage.ru_utime + usage.ru_stime, int(peak)


class Best:
    """The best wall and CPU time of several runs, and the highest peak memory."""

    def __init__(self):
        self.wall, self.cpu, self.peak = float("inf"), float("inf"), 0

    def add(self, run):
        wall, cpu, peak = run
        self.wall, self.cpu, self.peak = min(self.wall, wall), min(self.cpu, cpu), max(self.peak, peak)


def measure(commands, colours, fmt, input_path, work, runs):
    """Each command (name -> path) and cat of its output, interleaved: their Best, and the output size."""
    outputs = {}
    for name, command in commands.items():
        outputs[name] = os.path.join(work, f"out-{name}.txt")
        run_once([command, "--colors", colours, "--format", fmt], input_path, outputs[name])
    results = {name: (Best(), Best()) for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            mine, cat = results[name]
            mine.add(run_once([command, "--colors", colours, "--format", fmt], input_path, os.devnull))
            cat.add(run_once(["cat", outputs[name]], os.devnull, os.devnull))
    sizes = {name: os.path.getsize(path) for name, path in outputs.items()}
    for path in outputs.values():
        os.remove(path)
    return results, sizes


def long_line_memory(command, work):
    """Peak memory for one line of n characters, for growing n: bytes per character beyond the first."""
    sizes = [1_000_000, 4_000_000, 16_000_000]
    peaks = []
    for n in sizes:
        path = os.path.join(work, f"line-{n}.txt")
        with open(path, "w") as f:
            f.write("x" * n + "\n")
        _, _, rss = run_once([command, "--colors", TWO], path, os.devnull)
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


NEW_FORMATS = ["bbcode", "minimessage", "mirc", "pango"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--command", default=DEFAULT_COMMAND, help="the tintwell-fade to measure")
    parser.add_argument("--baseline", help="an earlier tintwell-fade measured in the same runs")
    parser.add_argument("--runs", type=int, default=5, help="runs of each measurement (best is kept)")
    parser.add_argument("--formats", help="comma-separated formats to measure (default: all)")
    parser.add_argument("--work", help="folder for the inputs and outputs (default: a temporary one)")
    options = parser.parse_args()
    command = os.path.abspath(options.command)
    for path in [command] + ([options.baseline] if options.baseline else []):
        if not os.access(path, os.X_OK):
            raise SystemExit(f"{path} is missing: build the native preset first")
    if not os.access(TIME, os.X_OK):
        raise SystemExit(f"{TIME} is missing: install Debian's package time")
    work = options.work or tempfile.mkdtemp(prefix="tintwell-bench-")
    os.makedirs(work, exist_ok=True)

    def knows(path, fmt):
        probe = subprocess.run([path, "--colors", TWO, "--format", fmt, "x"], capture_output=True)
        return probe.returncode == 0

    try:
        print(f"command: {command}" + (f"\nbaseline: {options.baseline}" if options.baseline else ""))
        inputs = {
            "ascii 100000x80": make_input(os.path.join(work, "a80.txt"), 100_000, 80, ASCII, 1),
            "ascii 1000x32767": make_input(os.path.join(work, "a32k.txt"), 1_000, 32_767, ASCII, 2),
            "mixed 100000x80": make_input(os.path.join(work, "m80.txt"), 100_000, 80, MIXED, 3),
            "mixed 1000x32767": make_input(os.path.join(work, "m32k.txt"), 1_000, 32_767, MIXED, 4),
        }
        formats = [("markup 2", TWO, "markup"), ("markup 8", EIGHT, "markup"), ("ansi24 2", TWO, "ansi24"),
                   ("ansi256 2", TWO, "ansi256"), ("html 2", TWO, "html")]
        formats += [(f"{fmt} 2", TWO, fmt) for fmt in NEW_FORMATS]
        if options.formats:
            wanted = options.formats.split(",")
            formats = [f for f in formats if f[2] in wanted]
        results = {}
        print(f"\n{'input':18} {'format':15} {'wall':>7} {'cat':>7} {'ratio':>6}  {'cpu':>7} {'cat':>7} {'ratio':>6}"
              f" {'peak':>8} {'output':>9}")
        for name, path in inputs.items():
            for label, colours, fmt in formats:
                commands = {"": command}
                if options.baseline and knows(options.baseline, fmt):
                    commands["before"] = options.baseline
                measured, sizes = measure(commands, colours, fmt, path, work, options.runs)
                for who, (mine, cat) in measured.items():
                    results[(name, label, who)] = (mine, cat)
                    shown = label + (f" ({who})" if who else "")
                    print(f"{name:18} {shown:15} {mine.wall:6.3f}s {cat.wall:6.3f}s {mine.wall / cat.wall:5.2f}x "
                          f" {mine.cpu:6.3f}s {cat.cpu:6.3f}s {mine.cpu / max(cat.cpu, 0.001):5.2f}x "
                          f"{mine.peak / 1024:6.1f}MB {sizes[who] / 1e6:7.1f}MB", flush=True)

        def both(a, b):
            """Ratio of the wall times and of the CPU times of two measurements."""
            return a.wall / b.wall, a.cpu / max(b.cpu, 0.001)

        print("\ntargets (wall-time ratio; CPU-time ratio in brackets):")
        checks = []
        for shape in inputs:
            for label, _, fmt in formats:
                if (shape, label, "") not in results or label == "markup 8":
                    continue
                mine, cat = results[(shape, label, "")]
                # ansi256 is held to ansi24 (below); html, a page to look at, to nothing.
                target = 2.0 if fmt in NEW_FORMATS else 1.5 if fmt in ("markup", "ansi24") else None
                what = f"within {target}x of cat of its output" if target else "beside cat of its output"
                checks.append((f"{label} {what}, {shape}", both(mine, cat), target))
            if (shape, "ansi256 2", "") in results and (shape, "ansi24 2", "") in results:
                checks.append((f"ansi256 within 1.3x of ansi24, {shape}",
                               both(results[(shape, "ansi256 2", "")][0], results[(shape, "ansi24 2", "")][0]), 1.3))
            if (shape, "markup 8", "") in results and (shape, "markup 2", "") in results:
                checks.append((f"8 colours within 1.1x of 2, {shape}",
                               both(results[(shape, "markup 8", "")][0], results[(shape, "markup 2", "")][0]), 1.1))
        for what, (wall, cpu), target in checks:
            verdict = "    " if target is None else "ok  " if wall <= target else "MISS"
            print(f"  {verdict} {what}: {wall:.2f} ({cpu:.2f})")
        if options.baseline:
            print("\nbefore -> after (command wall time):")
            for (shape, label, who), (mine, _) in results.items():
                if who == "before":
                    after = results[(shape, label, "")][0]
                    print(f"  {shape:18} {label:12} {mine.wall:6.3f}s -> {after.wall:6.3f}s ({mine.wall / after.wall:.1f}x faster)")
        memory = []
        peak_32k = max(mine.peak for (shape, _, who), (mine, _) in results.items()
                       if who == "" and "32767" in shape)
        memory.append(("peak memory on 32,767-character lines (MB)", peak_32k / 1024, 6.0))
        sizes, per_char = long_line_memory(command, work)
        for (n, rss) in sizes:
            print(f"  one line of {n:>10,} characters: peak {rss / 1024:6.1f} MB")
        memory.append(("bytes per character beyond, long lines", max(per_char), 8.0))
        for what, value, target in memory:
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
