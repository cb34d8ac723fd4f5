#!/usr/bin/env python3
"""Writes tintwell.html: the page's parts and the engine (WebAssembly, in base64) in one file.

    make_page.py --parts web/page --engine build/web/web/tintwell_engine.wasm --output tintwell.html

The template tintwell.html names each part where it goes: @STYLE@ (style.css),
@ENGINE_SCRIPT@ (engine.js), @PAGE_SCRIPT@ (page.js), @ENGINE_MODULE@ (the
module's bytes in base64) and @NOTICES@ (the --notice files, the licences of
the libraries built into the module, inside an HTML comment). The file depends
only on those inputs. Python 3 standard library only.
"""

import argparse
import base64
import os
import re
import sys


def read(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as file:
        return file.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--parts", required=True, help="the folder of tintwell.html, style.css, engine.js, page.js")
    parser.add_argument("--engine", required=True, help="the engine's WebAssembly module")
    parser.add_argument("--notice", action="append", default=[], help="a licence text to carry")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    with open(args.engine, "rb") as file:
        module = base64.b64encode(file.read()).decode("ascii")
    parts = {
        "@STYLE@": read(args.parts, "style.css"),
        "@ENGINE_SCRIPT@": read(args.parts, "engine.js"),
        "@PAGE_SCRIPT@": read(args.parts, "page.js"),
        "@ENGINE_MODULE@": module,
    }
    notices = []
    for path in args.notice:
        with open(path, encoding="utf-8") as file:
            notices.append(f"{os.path.basename(os.path.dirname(path))}/{os.path.basename(path)}:\n\n{file.read()}")
    parts["@NOTICES@"] = "\n\n".join(notices)
    for name, text in parts.items():
        # A script, style or comment would end at the first closing tag of its kind.
        if "</script" in text.lower() or "</style" in text.lower() or "-->" in text or "--!>" in text:
            sys.exit(f"make_page: the part for {name} holds a closing tag")
    template = read(args.parts, "tintwell.html")
    for name in parts:
        if template.count(name) != 1:
            sys.exit(f"make_page: the template must name {name} once")
    page = re.sub("|".join(parts), lambda found: parts[found.group(0)], template)
    partial = args.output + ".partial"
    with open(partial, "w", encoding="utf-8", newline="\n") as file:
        file.write(page)
    os.replace(partial, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
