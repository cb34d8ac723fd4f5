#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The targets read their inputs with libFuzzer's FuzzedDataProvider: numbers
from the end of the input (the first number taken is the last bytes), text
from the front. Seed is a small writer of that layout, so that each seed below
reads as what it stands for. Run it again after changing how a target reads
its input; the files are committed.
"""

import shutil
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent


class Seed:
    """An input in FuzzedDataProvider's layout: front bytes, then the numbers backwards."""

    def __init__(self):
        self.front = bytearray()
        self.tail = bytearray()  # in the order the target takes them

    def number(self, value, lo, hi):
        """ConsumeIntegralInRange(lo, hi) giving value (one byte per 8 bits of the range)."""
        assert lo <= value <= hi
        offset, span = value - lo, hi - lo
        count = 0
        while span >> (8 * count):
            count += 1
        self.tail += offset.to_bytes(count, "big") if count else b""
        return self

    def u8(self, value):
        return self.number(value, 0, 0xFF)

    def u32(self, value):
        return self.number(value, 0, 0xFFFFFFFF)

    def flag(self, value):
        return self.u8(1 if value else 0)

    def text(self, data):
        """ConsumeRandomLengthString: a backslash doubled, the end a backslash and a space."""
        data = data.encode() if isinstance(data, str) else data
        self.front += data.replace(b"\\", b"\\\\") + b"\\ "
        return self

    def raw(self, data):
        """ConsumeBytes or the remaining bytes: as they are."""
        self.front += data.encode() if isinstance(data, str) else data
        return self

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.tail))


def write(target, name, data):
    folder = HERE / target
    folder.mkdir(exist_ok=True)
    (folder / name).write_bytes(data.bytes() if isinstance(data, Seed) else data)


# --- palette_file: the sample palettes and a few files that are not quite palettes --------------

def palette_file():
    for sample in sorted((ROOT / "fades").glob("*.fad")):
        shutil.copyfile(sample, HERE / "palette_file" / sample.name)
    numbers = [255, 0, 0, 255, 128, 0, 255, 255, 0, 0, 255, 0, 0, 128, 255, 0, 0, 255,
               128, 0, 255, 255, 255, 255, 3]
    lines = "".join(f"{n}\r\n" for n in numbers)
    write("palette_file", "unquoted", lines.encode())
    write("palette_file", "no-closing-quote", b'"' + lines.encode())
    write("palette_file", "odd-numbers",
          b'"  7 \r\n7.4\r\n+7\r\n7.5\r\n8.5\r\n-3\r\n32767.5\r\n.5\r\n5.\r\nx\r\n\r\n1e2\r\n'
          b'300\r\n"junk,"more"\r\n\r\n  \r\n')
    write("palette_file", "lf-only", b'"10\n20\n30\n"\n')
    write("palette_file", "thirty-lines", ('"' + "".join(f"{n}\r\n" for n in range(30)) +
                                           '"\r\n').encode())


# --- fade_line: colours from the end, then the line ------------------------------------------------

def line_bytes(text):
    """The target's line encoding: ASCII as is, other characters as 0x80 + their unit, or
    0x83 + three bytes for a character beyond the Basic Multilingual Plane."""
    out = bytearray()
    for ch in text:
        cp = ord(ch)
        if cp < 0x80:
            out.append(cp)
        elif cp < 0x10000:
            out += bytes([0x80]) + cp.to_bytes(2, "big")
        else:
            out += bytes([0x83]) + (cp - 0x10000).to_bytes(3, "big")
    return bytes(out)


def fade_line_seed(colours, text, lone=b""):
    seed = Seed().number(len(colours), 2, 8)
    for c in colours:
        seed.u32(c)
    return seed.raw(line_bytes(text) + lone)


def fade_line():
    write("fade_line", "two-colours", fade_line_seed([0x0000FF, 0xFF0000], "hello world"))
    write("fade_line", "markup-in-the-line",
          fade_line_seed([0x000000, 0xFFFFFF, 0x000000], '<b>"tags"</b> & more'))
    write("fade_line", "emoji", fade_line_seed(
        [0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF], "smile \U0001F600 caf\u00e9 \u2603!"))
    # A lone high surrogate, a lone low one, a pair, and a high one at the end.
    write("fade_line", "lone-surrogates", fade_line_seed(
        [0x8000000F, 0x123456, 0xABCDEF, 0x1000000, 0, 0xFFFFFF, 1, 0xFFFFFFFF], "ab",
        lone=b"\x81\x00\x3Dx\x82\x00\x00y\x83\x00\xF6\x00\x81\x00\x01"))
    write("fade_line", "seven-characters",
          fade_line_seed([1, 2, 3, 4, 5, 6, 7, 8], "abcdefg"))
    write("fade_line", "three-runs", fade_line_seed([0x0000FF, 0xFF00FF, 0x00FF00],
                                                    "ab\U0001F600c" * 200))


# --- fade_command: a fade that must come out exactly, or any arguments --------------------------

def exact_fade(colours, text, count=None, fmt=False, encoding=None, max_line=None, turn=0,
               inline=(), end=False, piece=4096, british=False, whole=False):
    """colours: (rgb 0xRRGGBB, notation 0..4, spaces) in order."""
    seed = Seed().flag(True)
    seed.number(len(colours), 2, 8)
    for rgb, notation, spaces in colours:
        seed.u32(rgb).flag(spaces).number(notation, 0, 4)
    seed.flag(not british)  # --colors or --colours
    options = 1
    seed.flag(count is not None)
    if count is not None:
        seed.number(count, 2, len(colours))
        options += 1
    seed.flag(fmt)
    options += fmt
    seed.flag(encoding is not None)
    if encoding is not None:
        seed.number(encoding, 0, 2)
        options += 1
    seed.flag(max_line is not None)
    if max_line is not None:
        seed.number(max_line, 1, 64)
        options += 1
    seed.flag(whole)
    options += whole
    seed.number(turn, 0, options - 1)
    for k in range(options):
        seed.flag(k in inline)
    seed.flag(end)
    seed.number(piece, 1, 4096)
    return seed.raw(text)


def any_arguments(args, palette=b"", stdin=b""):
    seed = Seed().flag(False).flag(False).number(len(args), 0, 8)
    for arg in args:
        seed.text(arg)
    return seed.text(palette).raw(stdin)


def formats_agree(colours, pick, lines, space=0, truecolor=False):
    """Lines in the format (table row) or template (after the rows) number pick, two ways."""
    seed = Seed().flag(False).flag(True).number(len(colours), 2, 8)
    for rgb in colours:
        seed.u32(rgb)
    seed.number(space, 0, 2).flag(truecolor)
    return seed.number(pick, 0, 12).raw(lines)


def fade_command():
    write("fade_command", "lines", exact_fade(
        [(0xFF0000, 0, False), (0x0000FF, 1, True)],
        "hello world\r\n<Font Color=#FF0000>x\n\nsmile \U0001F600\n".encode()))
    write("fade_command", "invalid-lines", exact_fade(
        [(0x112233, 2, False), (0, 3, False), (0xFFFFFF, 0, True)],
        b"ok\n\xc0\xafoverlong\n\xed\xa0\x80surrogate\nfine\n\xf4\x90\x80\x80big\ncut\xe2\x82",
        count=2, fmt=True, inline=(0, 2), piece=3))
    write("fade_command", "max-line", exact_fade(
        [(0xFF0000, 0, False), (0x00FF00, 0, False), (0x0000FF, 0, False), (0, 4, False)],
        b"short\nthis line is longer than twelve\r\nexactly12byt\nexactly12by\r\n",
        encoding=1, max_line=12, turn=1, end=True, british=True))
    write("fade_command", "utf8-mark", exact_fade(
        [(0xFF0000, 0, False), (0x0000FF, 0, False)], b"\xef\xbb\xbfh\xc3\xa9llo\r\n", piece=2))
    write("fade_command", "utf16-input", exact_fade(
        [(0xFF0000, 0, False), (0x00FF00, 1, False), (0x0000FF, 0, False)],
        b"\xff\xfe" + "h\u00e9llo\r\n\U0001F600\n".encode("utf-16-le")
        + b"\x00\xd8a\x00\n\x00" + b"z", piece=3))
    write("fade_command", "utf16-big-endian", exact_fade(
        [(0x123456, 0, False), (0xABCDEF, 0, False)],
        b"\xfe\xff" + "w\u00f6rld\n".encode("utf-16-be"), max_line=6))
    write("fade_command", "utf16-unmarked", exact_fade(
        [(0xFF0000, 0, False), (0x0000FF, 0, False)],
        "h\u00e9llo\r\nw\u00f6rld\n".encode("utf-16-le") + b"\x3d\xd8\n\x00", piece=5))
    write("fade_command", "utf16-unmarked-big-endian", exact_fade(
        [(0x00FF00, 2, False), (0xFF00FF, 0, False)],
        "ab\n\u00e9\n".encode("utf-16-be"), piece=4096, whole=True))
    write("fade_command", "cp1252-lines", exact_fade(
        [(0xFF0000, 0, False), (0x0000FF, 0, False)],
        b"caf\xe9\n\x81\xe9\n\x93quoted\x94\n", piece=7))
    write("fade_command", "whole", exact_fade(
        [(0xFF0000, 0, False), (0x00FF00, 1, False), (0x0000FF, 3, False)],
        "first line\r\n\n".encode() + b"bad \xff line\n" + "smile \U0001F600 end\n".encode(),
        whole=True, inline=(1,), turn=1))
    mixed = "a<b>&c\\d\"e'f \u00e9\u00e8 \u4e00\u4e01 \U0001F600\x00\x07\x1b\x7f\u0085\u009f\r".encode()
    ascii = b"plain ASCII, with <escapes> & \\ \x00\r\x1b and more than 16 bytes"
    # The rows of the table in its order, then the target's templates.
    for pick, name, space in [(0, "markup", 0), (1, "ansi", 0), (2, "ansi24", 1), (3, "ansi256", 0),
                              (4, "html", 2), (5, "bbcode", 0), (6, "minimessage", 0),
                              (7, "mirc", 1), (8, "pango", 0), (10, "template", 0),
                              (12, "template-without-char", 0)]:
        write("fade_command", f"two-ways-{name}", formats_agree(
            [0xFF0000, 0x00FF00, 0x0000FF], pick,
            mixed * 3 + b"x" * 70 + b"\n" + ascii + b"\n\n" + mixed, space, pick == 1))
    write("fade_command", "templates", any_arguments(
        ["--colors", "red,blue", "--template", "{{{hex}}}{char}|{r},{g},{b}", "--whole"],
        stdin=b"a<b\\c\n\nd\xc3\xa9\n"))
    write("fade_command", "dialects", any_arguments(
        ["--palette", "p.fad", "--format", "mirc", "--", "12,34 <&>"],
        palette=(ROOT / "fades" / "ocean.fad").read_bytes()))
    write("fade_command", "save", any_arguments(["--colors", "red,#0F0,0000FF", "--save",
                                                 "dir/mine.fad", "--count", "3"]))
    write("fade_command", "palette", any_arguments(
        ["--palette=p.fad", "--format", "html"],
        palette=(ROOT / "fades" / "sunset.fad").read_bytes(), stdin=b"a\nb<>&\"\n"))
    write("fade_command", "usage", any_arguments(["--colrs", "red,blue", "--background", "#fff"]))
    write("fade_command", "ansi", any_arguments(
        ["--colours", "rebeccapurple, gold", "--format=ansi", "--encoding", "cp1252", "--",
         "-x", "words"]))


# --- bridge: calls, the window system's answers and a report's course, all from the input -------

OPS = {name: k for k, name in enumerate(
    ["FindChatRoom", "FindChatInput", "FindTopMdiChild", "FindImInput1", "FindImInput2",
     "FindImSendButton", "ReadWindowText", "ReadBox", "WriteWindowText", "ClickWindow", "SendIm",
     "SendIm'", "Answer", "StripSpaces"])}


class Bridge:
    def __init__(self):
        self.seed = Seed()

    def op(self, name):
        self.seed.number(OPS[name], 0, 13)
        return self

    def handle(self, h):
        """The window system's answer to a find."""
        if h == 0:
            self.seed.number(0, 0, 3)
        elif h <= 16:
            self.seed.number(1, 0, 3).number(h, 1, 16)
        else:
            self.seed.number(3, 0, 3).u32(h)
        return self

    def answer(self, n):
        """A length or a count: a small one, or any 32-bit value."""
        if -2 <= n <= 64:
            self.seed.number(0, 0, 3).number(n, -2, 64)
        else:
            self.seed.number(3, 0, 3).number(n, -2**31, 2**31 - 1)
        return self

    def text(self, data):
        """A length query and a text request answered with data."""
        self.answer(len(data))
        self.seed.number(len(data), 0, len(data) + 1)
        self.seed.raw(data)
        return self.answer(len(data))

    def window(self, h):
        """A handle the target names itself."""
        self.seed.u32(h)
        return self

    def units(self, text):
        """UTF-16 text the target passes (a line, a text to write or strip)."""
        self.seed.text(b"".join(ord(c).to_bytes(2, "big") for c in text))
        return self

    def read_box(self, waits_ms, box, data):
        """A new report: the box waits waits_ms, is box, and holds data."""
        self.op("ReadBox").seed.number(waits_ms, -100, 4000)
        return self.window(box).text(data)

    def event(self, kind, seconds=0.0):
        """One pass of events during a pause: "clock" (moves on), "change" (the box), or "none"."""
        self.seed.number({"clock": 0, "change": 1, "none": 2}[kind], 0, 3)
        if kind == "clock":
            self.seed.number(round(seconds * 1000), 0, 4000)
        return self


def bridge():
    b = Bridge().op("FindChatRoom")
    b.handle(1).handle(2).handle(5)          # main, container, first child
    b.handle(6).handle(7).handle(8).handle(9)  # its four controls: a room
    # A chat room's rewrite: the box read, emptied, the line written, the answer reaching the box.
    b.read_box(2000, 7, b"hello")
    b.op("WriteWindowText").seed.flag(True)
    b.units("")
    b.op("WriteWindowText").seed.flag(True)
    b.units("<Font Color=#FF0000>h")
    b.op("Answer").seed.flag(True)
    write("bridge", "chat-room", b.seed)

    b = Bridge().read_box(3000, 11, b"hi")
    b.op("SendIm").seed.flag(True)
    b.units("hi \u00e9\u4e2d")
    b.handle(1).handle(2).handle(5).text(b"Instant Message From: Bob")
    b.handle(10).handle(11)                  # the two richcntl boxes
    b.event("clock", 0.1).event("change").event("none")  # during the pause
    b.handle(1).handle(2).handle(5)          # the frontmost window again
    for k in range(9):                       # the Send button's chain
        b.handle(12 + k % 4)
    b.op("Answer").seed.flag(True)
    write("bridge", "send-im1", b.seed)

    b = Bridge().read_box(0, 10, b"line")    # a box that has stopped waiting
    b.op("SendIm").seed.flag(False)
    b.units("line")
    b.handle(1).handle(2).handle(5).text(b"Ins")
    b.handle(10)
    b.handle(1).handle(2).handle(5)
    for k in range(9):
        b.handle(0 if k == 5 else 12)
    b.op("ClickWindow").window(12)
    b.op("Answer").seed.flag(True)
    write("bridge", "send-im2", b.seed)

    b = Bridge().op("ReadWindowText").window(7)
    b.answer(-1).seed.number(0, 0, 1)        # nothing copied into the one byte
    b.answer(0x7FFFFFFF)                     # yet a huge count
    b.op("ReadWindowText").window(0xFFFFFFFF)
    b.answer(1 << 20).seed.number(5, 0, (1 << 20) + 1).raw(b"ab\0cd")
    b.answer(4)                              # "ab": up to the zero byte
    b.op("ClickWindow").window(3)
    b.op("StripSpaces").units(" a\tb  ")
    write("bridge", "huge-lengths", b.seed)


def main():
    for target in ["palette_file", "fade_line", "fade_command", "bridge"]:
        folder = HERE / target
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir()
    palette_file()
    fade_line()
    fade_command()
    bridge()


if __name__ == "__main__":
    main()
