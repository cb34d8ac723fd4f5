#!/usr/bin/env python3
"""tintwell-fade --format pango against Pango and GLib themselves.

    pango_format_test.py PATH-TO-tintwell-fade

Fades random lines (markup characters, quotes, tabs, C0 and C1 controls,
accented letters, CJK, emoji) in the pango format and checks that Pango's own
parser (pango_parse_markup) reads every line back as the text it was, and
that every character is escaped exactly as GLib's g_markup_escape_text
escapes it. The libraries are loaded from the system (Debian's libpango and
libglib, there with Wine's dependencies); without them the test is skipped
(exit 77).
"""

import ctypes
import ctypes.util
import random
import subprocess
import sys

SKIPPED = 77


def load(name):
    path = ctypes.util.find_library(name)
    return ctypes.CDLL(path) if path else None


def main():
    command = sys.argv[1]
    pango, glib = load("pango-1.0"), load("glib-2.0")
    if pango is None or glib is None:
        print("libpango-1.0 or libglib-2.0 not found: skipped")
        return SKIPPED
    pango.pango_parse_markup.restype = ctypes.c_int
    pango.pango_parse_markup.argtypes = [ctypes.c_char_p, ctypes.c_ssize_t, ctypes.c_uint32, ctypes.c_void_p,
                                         ctypes.POINTER(ctypes.c_void_p), ctypes.c_void_p, ctypes.c_void_p]
    glib.g_markup_escape_text.restype = ctypes.c_void_p
    glib.g_markup_escape_text.argtypes = [ctypes.c_char_p, ctypes.c_ssize_t]
    glib.g_free.argtypes = [ctypes.c_void_p]

    rng = random.Random(4)
    pieces = ["a", "Z", "<", ">", "&", '"', "'", "\t", "\x01", "\x1f", "\x7f", "\u0080", "\u0085", "\u009f",
              "\u00a0", "é", "中", "😀", " ", "\\", "{", ";", "#"]
    failures = []
    for _ in range(300):
        line = "".join(rng.choice(pieces) for _ in range(rng.randint(1, 40)))
        colours = ",".join(f"{rng.randrange(1 << 24):06X}" for _ in range(rng.randint(2, 8)))
        out = subprocess.run([command, "--colors", colours, "--format", "pango", "--", line],
                             capture_output=True, check=True).stdout
        assert out.endswith(b"\n")
        markup = out[:-1]
        text = ctypes.c_void_p()
        if not pango.pango_parse_markup(markup, len(markup), 0, None, ctypes.byref(text), None, None):
            failures.append(f"{line!r}: Pango refuses {markup!r}")
            continue
        parsed = ctypes.string_at(text).decode("utf-8")
        glib.g_free(text)
        if parsed != line:
            failures.append(f"{line!r}: Pango reads {parsed!r}")
        escaped = glib.g_markup_escape_text(line.encode(), -1)
        glib_text = ctypes.string_at(escaped)
        glib.g_free(escaped)
        ours = b"".join(span.split(b'">', 1)[1] for span in markup.split(b"</span>") if span)
        if ours != glib_text:
            failures.append(f"{line!r}: escaped {ours!r}, GLib {glib_text!r}")
    for failure in failures[:10]:
        print("FAIL " + failure)
    print("PASS" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
