#!/usr/bin/env python3
"""Draws the window's skin picture and the program icon, and writes PNG previews of both.

Writes, beside this script:
  skin.bmp           180 x 120, 24 bits per pixel
  tintwell.ico       one 32 x 32 image, 256 colours, with a transparency mask
  preview/skin.png   the skin at 3 times its size
  preview/icon.png   the icon at 8 times its size over a chequerboard (the transparent part)

Python 3 standard library only; the output is the same on every run.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# File writers


def write_bmp24(path, width, height, rows):
    """rows: top-down list of rows of (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # BMP rows run bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        pixels += line
    info = struct.pack(
        "<IiiHHIIiiII",
        40,            # header size
        width,
        height,        # positive: bottom-up
        1,             # planes
        24,            # bits per pixel
        0,             # BI_RGB
        len(pixels),
        3780, 3780,    # 96 DPI in pixels per metre
        0, 0,          # colours used, important
    )
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write_ico8(path, size, indices, palette, transparent):
    """One size x size image, 8 bits per pixel.

    indices: top-down rows of palette indices; palette: up to 256 (r, g, b);
    transparent: top-down rows of booleans (True = see-through).
    """
    assert len(palette) <= 256
    colours = bytearray()
    for r, g, b in palette + [(0, 0, 0)] * (256 - len(palette)):
        colours += bytes((b, g, r, 0))
    xor = bytearray()
    for row in reversed(indices):
        xor += bytes(row) + bytes((-len(row)) % 4)
    mask_stride = ((size + 31) // 32) * 4
    and_mask = bytearray()
    for row in reversed(transparent):
        bits = bytearray(mask_stride)
        for x, clear in enumerate(row):
            if clear:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_mask += bits
    info = struct.pack(
        "<IiiHHIIiiII",
        40,
        size,
        size * 2,      # image and mask together
        1,
        8,
        0,
        len(xor) + len(and_mask),
        0, 0,
        256, 0,
    )
    image = info + colours + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1)  # reserved, type icon, one image
    entry = struct.pack(
        "<BBBBHHII",
        size, size,
        0,             # colour count: 0 for 256 colours
        0,             # reserved
        1,             # planes
        8,             # bits per pixel
        len(image),
        6 + 16,        # offset of the image
    )
    with open(path, "wb") as f:
        f.write(directory + entry + image)


def write_png(path, width, height, rows):
    """rows: top-down rows of (r, g, b, a)."""

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for pixel in row:
            raw += bytes(pixel)
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def scaled(rows, factor):
    out = []
    for row in rows:
        wide = [p for p in row for _ in range(factor)]
        out.extend([wide] * factor)
    return out


# ---------------------------------------------------------------------------
# Colour helpers


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(clamp(x + (y - x) * t) for x, y in zip(a, b))


# ---------------------------------------------------------------------------
# The skin picture

SKIN_W, SKIN_H = 180, 120
STRIP_H = 20  # the title strip; its last row is a black line

# A bold pixel font: ascender rows 0..2, x-height rows 3..8.
GLYPHS = {
    "T": ["########",
          "########",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "...##...",
          "...##..."],
    "i": ["..",
          "##",
          "..",
          "##",
          "##",
          "##",
          "##",
          "##",
          "##"],
    "n": ["......",
          "......",
          "......",
          "#####.",
          "##..##",
          "##..##",
          "##..##",
          "##..##",
          "##..##"],
    "t": [".....",
          ".##..",
          ".##..",
          "#####",
          ".##..",
          ".##..",
          ".##..",
          ".##..",
          "..###"],
    "w": ["..........",
          "..........",
          "..........",
          "##......##",
          "##......##",
          "##..##..##",
          "##.####.##",
          "####..####",
          ".##....##."],
    "e": ["......",
          "......",
          "......",
          ".####.",
          "##..##",
          "######",
          "##....",
          "##....",
          ".#####"],
    "l": ["##",
          "##",
          "##",
          "##",
          "##",
          "##",
          "##",
          "##",
          "##"],
}


def text_pixels(text, x0, y0, spacing=1):
    """The set of (x, y) covered by text drawn with GLYPHS from (x0, y0)."""
    covered = set()
    x = x0
    for ch in text:
        glyph = GLYPHS[ch]
        for dy, line in enumerate(glyph):
            for dx, c in enumerate(line):
                if c == "#":
                    covered.add((x + dx, y0 + dy))
        x += len(glyph[0]) + spacing
    return covered


def title_strip_colour(y):
    band_top = (70, 125, 240)
    band_mid = (25, 75, 215)
    shade = (8, 25, 95)
    if y == STRIP_H - 1:
        return (0, 0, 0)
    if y < 14:
        return mix(band_top, band_mid, y / 13)
    # Rows 14..18 darken toward the black line.
    return mix(band_mid, shade, (y - 13) / 5)


def field_colour(x, y):
    # Light blue, brightening toward the lower right.
    fx = x / (SKIN_W - 1)
    fy = (y - STRIP_H) / (SKIN_H - 1 - STRIP_H)
    t = (fx + fy) / 2
    base = mix((150, 188, 232), (226, 240, 255), t)

    # A soft two-armed swirl around the middle of the field.
    cx, cy = 90.0, 70.0
    dx, dy = x - cx, (y - cy) * 1.25
    r = math.hypot(dx, dy)
    theta = math.atan2(dy, dx)
    arms = math.sin(2 * theta + r * 0.16)
    # Fades out at the rim and calms down at the very centre.
    fade = math.exp(-(r / 46.0) ** 2) * (1 - math.exp(-(r / 9.0) ** 2))
    s = arms * fade
    if s > 0:
        return mix(base, (250, 253, 255), 0.55 * s)
    return mix(base, (95, 140, 215), 0.35 * -s)


def build_skin():
    text = text_pixels("Tintwell", 7, 5)
    shadow = {(x + 1, y + 1) for x, y in text}
    rows = []
    for y in range(SKIN_H):
        row = []
        for x in range(SKIN_W):
            if y < STRIP_H:
                if (x, y) in text:
                    c = (255, 255, 255)
                elif (x, y) in shadow:
                    c = (10, 30, 110)
                else:
                    c = title_strip_colour(y)
            else:
                c = field_colour(x, y)
            row.append(c)
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------
# The program icon: a knight's helmet and shoulders in grey armour with gold trim

ICON = 32

GREYS = [(28, 30, 36), (58, 62, 72), (88, 93, 104), (118, 124, 136),
         (150, 156, 168), (182, 188, 198), (212, 216, 224), (240, 242, 248)]
GOLDS = [(110, 70, 12), (160, 110, 20), (205, 150, 35),
         (235, 190, 60), (255, 225, 120), (255, 245, 190)]
SLIT = (6, 6, 10)
OUTLINE = (20, 20, 26)


def in_helmet(x, y):
    # Cap: half ellipse over rows 1..7; body: rows 7..19, straight sides.
    cx = 15.5
    if 7 <= y <= 19:
        return 8 <= x <= 23
    if 1 <= y < 7:
        return ((x - cx) / 8.0) ** 2 + ((y - 7.5) / 6.5) ** 2 <= 1.0
    return False


def in_body(x, y):
    if y < 19:
        return False
    # The gorget under the helmet.
    if 19 <= y <= 21:
        return 10 <= x <= 21
    # Shoulders: two rounded pauldrons and the breastplate between them.
    for pcx in (7.0, 24.0):
        if ((x - pcx) / 7.0) ** 2 + ((y - 28.0) / 6.5) ** 2 <= 1.0:
            return True
    return 9 <= x <= 22 and y >= 21


def shade_index(brightness):
    return max(0, min(len(GREYS) - 1, int(round(brightness * (len(GREYS) - 1)))))


def build_icon():
    palette = [(0, 0, 0)] + GREYS + GOLDS + [SLIT, OUTLINE]
    grey = lambda i: 1 + i
    gold = lambda i: 1 + len(GREYS) + i
    slit = 1 + len(GREYS) + len(GOLDS)
    outline = slit + 1

    idx = [[0] * ICON for _ in range(ICON)]
    solid = [[False] * ICON for _ in range(ICON)]

    for y in range(ICON):
        for x in range(ICON):
            if in_helmet(x, y):
                # A cylinder lit from the upper left, a dome on top.
                nx = (x - 15.5) / 8.0
                b = 0.62 - 0.55 * nx - 0.25 * nx * nx
                if y < 7:
                    b += 0.12 * (7 - y) / 6 - 0.1 * abs(nx)
                b -= 0.012 * max(0, y - 9)
                idx[y][x] = grey(shade_index(b))
                solid[y][x] = True
            elif in_body(x, y):
                if y <= 21:
                    nx = (x - 15.5) / 6.0
                    b = 0.45 - 0.4 * nx
                else:
                    # Pauldrons as spheres, the breastplate as a cylinder.
                    for pcx in (7.0, 24.0):
                        if ((x - pcx) / 7.0) ** 2 + ((y - 28.0) / 6.5) ** 2 <= 1.0 and not (10 <= x <= 21):
                            nx, ny = (x - pcx) / 7.0, (y - 28.0) / 6.5
                            b = 0.6 - 0.5 * nx - 0.45 * ny - 0.2 * (nx * nx + ny * ny)
                            break
                    else:
                        nx = (x - 15.5) / 7.0
                        b = 0.7 - 0.45 * nx - 0.3 * nx * nx - 0.02 * (y - 22)
                idx[y][x] = grey(shade_index(b))
                solid[y][x] = True

    def gold_at(x, y, lit):
        idx[y][x] = gold(lit)

    # Helmet trim: the crest ridge and the vertical strip, left column lit.
    for y in range(1, 18):
        if solid[y][15] and solid[y][16]:
            gold_at(15, y, 4 if y < 6 else 3)
            gold_at(16, y, 2)
    # Brow band above the eye slit.
    for x in range(8, 24):
        gold_at(x, 8, 4 if x < 13 else 3 if x < 19 else 2)
    # Eye slits either side of the strip.
    for y in (10, 11):
        for x in list(range(9, 15)) + list(range(17, 23)):
            idx[y][x] = slit
    # Breathing holes on the right cheek.
    for x, y in ((19, 14), (21, 14), (20, 16), (22, 16)):
        idx[y][x] = slit
    # Rim at the helmet's lower edge.
    for x in range(8, 24):
        gold_at(x, 18, 3 if x < 14 else 2 if x < 20 else 1)
    # Collar of the breastplate.
    for x in range(9, 23):
        gold_at(x, 22, 4 if x < 14 else 3 if x < 19 else 2)
    # Lower rims of the pauldrons.
    for pcx, lit in ((7.0, 3), (24.0, 2)):
        for x in range(ICON):
            for y in range(23, ICON):
                inside = ((x - pcx) / 7.0) ** 2 + ((y - 28.0) / 6.5) ** 2 <= 1.0
                near = ((x - pcx) / 5.6) ** 2 + ((y - 28.0) / 5.1) ** 2 <= 1.0
                if inside and not near and not (10 <= x <= 21) and y > 22:
                    gold_at(x, y, lit if y < 29 else lit - 1)
    # A lit ridge down the breastplate.
    for y in range(23, ICON):
        idx[y][15] = grey(6)
        idx[y][16] = grey(4)

    # Outline: solid pixels with a see-through neighbour, and the seam
    # between helmet and gorget, and between pauldron and breastplate.
    edge = set()
    for y in range(ICON):
        for x in range(ICON):
            if not solid[y][x]:
                continue
            for nx_, ny_ in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if not (0 <= nx_ < ICON and 0 <= ny_ < ICON):
                    continue  # the bust is cut by the icon's lower edge
                if not solid[ny_][nx_]:
                    edge.add((x, y))
    for x, y in edge:
        idx[y][x] = outline
    for x in range(10, 22):
        idx[19][x] = outline
    for y in range(23, ICON):
        idx[y][9] = outline
        idx[y][22] = outline

    transparent = [[not solid[y][x] for x in range(ICON)] for y in range(ICON)]
    return idx, palette, transparent


# ---------------------------------------------------------------------------


def main():
    os.makedirs(os.path.join(HERE, "preview"), exist_ok=True)

    skin = build_skin()
    write_bmp24(os.path.join(HERE, "skin.bmp"), SKIN_W, SKIN_H, skin)
    skin_rgba = [[(r, g, b, 255) for r, g, b in row] for row in skin]
    write_png(os.path.join(HERE, "preview", "skin.png"), SKIN_W * 3, SKIN_H * 3, scaled(skin_rgba, 3))

    idx, palette, transparent = build_icon()
    write_ico8(os.path.join(HERE, "tintwell.ico"), ICON, idx, palette, transparent)
    factor = 8
    icon_rows = []
    for y in range(ICON * factor):
        row = []
        for x in range(ICON * factor):
            sx, sy = x // factor, y // factor
            if transparent[sy][sx]:
                light = ((x // 16) + (y // 16)) % 2 == 0
                row.append((204, 204, 204, 255) if light else (255, 255, 255, 255))
            else:
                row.append(palette[idx[sy][sx]] + (255,))
        icon_rows.append(row)
    write_png(os.path.join(HERE, "preview", "icon.png"), ICON * factor, ICON * factor, icon_rows)


if __name__ == "__main__":
    main()
