#!/usr/bin/env python3
"""Writes platform/std/grapheme_break_table.h from Debian's Unicode data files (package
unicode-data): each code point's Grapheme_Cluster_Break property (GraphemeBreakProperty.txt) and
Extended_Pictographic (emoji-data.txt), which is all that the extended grapheme cluster rules of
UAX #29 ask of a character in the Unicode version Debian ships (15.0: no Indic_Conjunct_Break yet).

  generate-grapheme-table.py [--data DIR] > platform/std/grapheme_break_table.h
  generate-grapheme-table.py --check platform/std/grapheme_break_table.h

--check compares a committed table with what this script makes now: status 0 when they are the
same, 1 (with the difference) when not, 77 when the data files are missing.
"""
import argparse
import difflib
import pathlib
import re
import sys

DATA = pathlib.Path("/usr/share/unicode")
PROPERTY_FILE = "auxiliary/GraphemeBreakProperty.txt"
EMOJI_FILE = "emoji/emoji-data.txt"

# The table's names for the property values, in the order of the C++ enum GraphemeBreak.
NAMES = {
    "Other": "kOther",
    "CR": "kCR",
    "LF": "kLF",
    "Control": "kControl",
    "Extend": "kExtend",
    "ZWJ": "kZwj",
    "Regional_Indicator": "kRegionalIndicator",
    "Prepend": "kPrepend",
    "SpacingMark": "kSpacingMark",
    "L": "kL",
    "V": "kV",
    "T": "kT",
    "LV": "kLV",
    "LVT": "kLVT",
    "Extended_Pictographic": "kExtendedPictographic",
}

# Hangul syllables are LV when they have no final consonant (every 28th from U+AC00) and LVT
# otherwise (the Unicode Standard, section 3.12): the code says so in one line instead of the
# table holding 800 rows of them (one run of LV stands for them all), and this script checks
# that the data agree.
HANGUL_FIRST, HANGUL_LAST, HANGUL_FINALS = 0xAC00, 0xD7A3, 28


def ranges(path, wanted=None):
    """(first, last, value) for each data line of a UCD file, only value wanted if given."""
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        points, value = (field.strip() for field in line.split(";")[:2])
        if wanted is not None and value != wanted:
            continue
        first, _, last = points.partition("..")
        yield int(first, 16), int(last or first, 16), value


def version(path):
    """The Unicode version a data file names in its first lines (e.g. "15.0.0")."""
    head = path.read_text(encoding="utf-8")[:2000]
    found = re.search(r"-(\d+\.\d+\.\d+)\.txt", head) or re.search(r"Version:? (\d+\.\d+)", head)
    if not found:
        sys.exit(f"{path}: no Unicode version found in its first lines")
    return found.group(1)


def make_table(data):
    properties = data / PROPERTY_FILE
    emoji = data / EMOJI_FILE
    unicode_version = version(properties)
    if not version(emoji).startswith(".".join(unicode_version.split(".")[:2])):
        sys.exit(f"{emoji} is of Unicode {version(emoji)}, {properties} of {unicode_version}")

    value = ["Other"] * 0x110000
    for first, last, name in ranges(properties):
        if name not in NAMES:
            sys.exit(f"{properties}: unknown property value {name}")
        value[first : last + 1] = [name] * (last - first + 1)
    for first, last, _ in ranges(emoji, "Extended_Pictographic"):
        for c in range(first, last + 1):
            if value[c] != "Other":
                sys.exit(f"U+{c:04X} is both {value[c]} and Extended_Pictographic")
            value[c] = "Extended_Pictographic"
    for c in range(HANGUL_FIRST, HANGUL_LAST + 1):
        expected = "LV" if (c - HANGUL_FIRST) % HANGUL_FINALS == 0 else "LVT"
        if value[c] != expected:
            sys.exit(f"U+{c:04X} is {value[c]}, not {expected}: the Hangul rule no longer holds")
        value[c] = "Hangul"

    # Runs: each row is the first code point of a run of one value, up to the next row's first.
    rows = []
    for c, name in enumerate(value):
        if not rows or rows[-1][1] != name:
            rows.append((c, name))

    out = []
    out.append(
        "// Each character's Grapheme_Cluster_Break property and Extended_Pictographic, as runs of code\n"
        f"// points: Unicode {unicode_version}, made by scripts/generate-grapheme-table.py from Debian's\n"
        "// unicode-data (GraphemeBreakProperty.txt, emoji-data.txt). Do not edit: run the script.\n"
        "#pragma once\n"
        "\n"
        '#include "platform/std/grapheme_clusters.h"\n'
        "\n"
        "namespace tintwell::platform::stdlib::grapheme_table {\n"
        "\n"
        f'inline constexpr char kUnicodeVersion[] = "{unicode_version}";\n'
        "\n"
        "// The Hangul syllables are one run of kLV below; graphemeBreakOf tells them apart: one is\n"
        f"// LV when (c - 0x{HANGUL_FIRST:04X}) % {HANGUL_FINALS} == 0 (no final consonant), LVT otherwise.\n"
        f"inline constexpr char32_t kHangulFirst = 0x{HANGUL_FIRST:04X}, kHangulLast = 0x{HANGUL_LAST:04X};\n"
        f"inline constexpr char32_t kHangulFinals = {HANGUL_FINALS};\n"
        "\n"
        "// A run of code points with one property: from first up to the next run's first.\n"
        "struct Run {\n"
        "    char32_t first;\n"
        "    GraphemeBreak property;\n"
        "};\n"
        "\n"
        "using enum GraphemeBreak;\n"
        "\n"
        f"// {len(rows)} runs, by first code point.\n"
        "// clang-format off\n"
        "inline constexpr Run kRuns[] = {\n"
    )
    cells = [
        "{0x%06X, %s}," % (first, "kLV" if name == "Hangul" else NAMES[name])
        for first, name in rows
    ]
    line = "   "
    for cell in cells:
        if len(line) + 1 + len(cell) > 100:
            out.append(line + "\n")
            line = "   "
        line += " " + cell
    out.append(line + "\n")
    out.append("};\n// clang-format on\n\n}  // namespace tintwell::platform::stdlib::grapheme_table\n")
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", type=pathlib.Path, default=DATA, help="the Unicode data folder")
    parser.add_argument("--check", type=pathlib.Path, metavar="TABLE",
                        help="compare TABLE with the table made now")
    args = parser.parse_args()
    missing = [f for f in (PROPERTY_FILE, EMOJI_FILE) if not (args.data / f).exists()]
    if missing:
        print(f"missing {', '.join(str(args.data / f) for f in missing)} "
              "(Debian package unicode-data)", file=sys.stderr)
        return 77 if args.check else 1
    table = make_table(args.data)
    if not args.check:
        sys.stdout.write(table)
        return 0
    committed = args.check.read_text(encoding="utf-8")
    if committed == table:
        print(f"{args.check} is what {pathlib.Path(__file__).name} makes from {args.data}")
        return 0
    sys.stdout.writelines(difflib.unified_diff(
        committed.splitlines(keepends=True), table.splitlines(keepends=True),
        str(args.check), "made now"))
    print(f"{args.check} differs from what the script makes now: run "
          f"scripts/generate-grapheme-table.py > {args.check}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
