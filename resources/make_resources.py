#!/usr/bin/env python3
"""Draws the window's skin picture and the program icon, and writes PNG previews of both.

Writes, beside this script:
  skin.bmp           180 x 120, 24 bits per pixel: the skin at 100 % (96 DPI)
  skin-125.png       the skin drawn at 125 % (120 DPI), 225 x 150
  skin-150.png       ... at 150 % (144 DPI), 270 x 180
  skin-200.png       ... at 200 % (192 DPI), 360 x 240 (PNG keeps the program small)
  tintwell.ico       the icon at 16, 20, 24, 32, 40, 48, 64 and 256 px, read back and checked
  preview/skin.png   the skin at 3 times its size
  preview/icon.png   every size of the icon over a chequerboard (the transparent part)

Needs Pillow (Debian's python3-pil); the output is the same on every run.
"""

import io
import math
import os
import struct

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# File writers: Pillow encodes every image (the BMP, the icon's frames, the PNGs)


def write_bmp24(path, width, height, rows):
    """rows: top-down list of rows of (r, g, b)."""
    image = Image.new("RGB", (width, height))
    image.putdata([pixel for row in rows for pixel in row])
    image.save(path, "BMP", dpi=(96, 96))


def write_ico(path, frames):
    """frames: RGBA images, smallest first. Up to 64 px each is a 32-bit DIB with its
    transparency mask (what Windows XP reads); the 256 px one is a PNG (Vista on), which keeps
    the file and the program small. Pillow's own ICO writer makes every frame one or the other.
    """
    images = []
    for frame in frames:
        out = io.BytesIO()
        if frame.width < 256:
            frame.save(out, "DIB")
            dib = bytearray(out.getvalue())
            dib[8:12] = struct.pack("<i", frame.height * 2)  # the image and its mask
            # The mask: 1 where the frame is see-through, rows bottom-up, each padded to 32 bits.
            mask = Image.new("1", ((frame.width + 31) // 32 * 32, frame.height))
            mask.paste(frame.getchannel("A").point(lambda a: 255 if a == 0 else 0).convert("1"))
            images.append(bytes(dib) + mask.transpose(Image.Transpose.FLIP_TOP_BOTTOM).tobytes())
        else:
            frame.save(out, "PNG", optimize=True)
            images.append(out.getvalue())
    header = struct.pack("<HHH", 0, 1, len(frames))  # reserved, type icon, count
    offset = len(header) + 16 * len(frames)
    entries = b""
    for frame, data in zip(frames, images):
        side = frame.width % 256  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(header + entries + b"".join(images))


def write_png(path, image):
    image.save(path, "PNG", optimize=True)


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
    """The strip's colour at row y, counted in rows at 100 % (a fraction lies between two rows);
    the black line under the strip is drawn apart."""
    band_top = (70, 125, 240)
    band_mid = (25, 75, 215)
    shade = (8, 25, 95)
    if y <= 13:
        return mix(band_top, band_mid, max(y, 0) / 13)
    # Rows 14..18 darken toward the black line.
    return mix(band_mid, shade, (min(y, STRIP_H - 2) - 13) / 5)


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


# The scales the skin is drawn at, as Windows offers them up to 200 % (96, 120, 144 and 192 DPI);
# the window takes the one for its DPI.
SKIN_SCALES = (1, 1.25, 1.5, 2)
SAMPLES = 4  # per pixel and axis, for the letters' edges at scales other than 1


def coverage(cells, px, py, scale):
    """The share of pixel (px, py) of a drawing at scale that lies in cells, a set of whole
    pixels at 100 %: 0 or 1 at scale 1, a fraction on the edges elsewhere."""
    if scale == 1:
        return 1.0 if (px, py) in cells else 0.0
    hits = 0
    for j in range(SAMPLES):
        for i in range(SAMPLES):
            u, v = (px + (i + 0.5) / SAMPLES) / scale, (py + (j + 0.5) / SAMPLES) / scale
            hits += (math.floor(u), math.floor(v)) in cells
    return hits / (SAMPLES * SAMPLES)


def build_skin(scale=1):
    """The skin drawn anew at scale: the field and the strip are sampled at each pixel's centre,
    the letters and their shadow by how much of the pixel they cover, and the black line under
    the strip stays whole pixels thick. At scale 1 this is the skin as it always was."""
    width, height = round(SKIN_W * scale), round(SKIN_H * scale)
    strip = round(STRIP_H * scale)
    line = max(1, round(scale))
    text = text_pixels("Tintwell", 7, 5)
    shadow = {(x + 1, y + 1) for x, y in text}
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            # The pixel's centre in 100 % pixels (whole numbers at scale 1).
            x, y = (px + 0.5) / scale - 0.5, (py + 0.5) / scale - 0.5
            if py >= strip:
                c = field_colour(x, y)
            elif py >= strip - line:
                c = (0, 0, 0)
            else:
                c = title_strip_colour(y)
                c = mix(c, (10, 30, 110), coverage(shadow, px, py, scale))
                c = mix(c, (255, 255, 255), coverage(text, px, py, scale))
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


def armour_brightness(x, y):
    """The armour's brightness (0..1) at (x, y) in 32-pixel units, pixel centres at whole
    numbers; None outside the armour."""
    if in_helmet(x, y):
        # A cylinder lit from the upper left, a dome on top.
        nx = (x - 15.5) / 8.0
        b = 0.62 - 0.55 * nx - 0.25 * nx * nx
        if y < 7:
            b += 0.12 * (7 - y) / 6 - 0.1 * abs(nx)
        return b - 0.012 * max(0, y - 9)
    if in_body(x, y):
        if y <= 21:
            nx = (x - 15.5) / 6.0
            return 0.45 - 0.4 * nx
        # Pauldrons as spheres, the breastplate as a cylinder.
        for pcx in (7.0, 24.0):
            if ((x - pcx) / 7.0) ** 2 + ((y - 28.0) / 6.5) ** 2 <= 1.0 and not (10 <= x <= 21):
                nx, ny = (x - pcx) / 7.0, (y - 28.0) / 6.5
                return 0.6 - 0.5 * nx - 0.45 * ny - 0.2 * (nx * nx + ny * ny)
        nx = (x - 15.5) / 7.0
        return 0.7 - 0.45 * nx - 0.3 * nx * nx - 0.02 * (y - 22)
    return None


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
            b = armour_brightness(x, y)
            if b is not None:
                idx[y][x] = grey(shade_index(b))
                solid[y][x] = True
    shaded = [row[:] for row in idx]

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

    trimmed = [row[:] for row in idx]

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
    # What the trim, the slits, the ridge and the seams paint over the shaded armour, by cell.
    painted = {(x, y): palette[trimmed[y][x]]
               for y in range(ICON) for x in range(ICON) if trimmed[y][x] != shaded[y][x]}
    for x in range(10, 22):
        painted[x, 19] = OUTLINE
    for y in range(23, ICON):
        painted[9, y] = painted[22, y] = OUTLINE
    return idx, palette, transparent, painted


# Windows asks for these: 16 and 20 (the tray at 100 and 125 %), 24, 32, 40 and 48 (title
# bars, Alt+Tab and the task bar at the common scales), 64 and 256 (Explorer's views).
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)


def icon_at(size, idx, palette, transparent, painted):
    """The icon drawn at size x size as an RGBA image. 32 px is the drawing itself; any other
    size samples the armour's shapes and shading anew in each pixel (the trim and the slits by
    their cells), keeps a pixel whose centre half is armour, and outlines it one pixel wide."""
    image = Image.new("RGBA", (size, size))
    if size == ICON:
        image.putdata([(0, 0, 0, 0) if transparent[y][x] else palette[idx[y][x]] + (255,)
                       for y in range(ICON) for x in range(ICON)])
        return image
    n = 2 if size > 64 else 4  # samples per pixel and axis
    unit = ICON / size
    pixels = {}
    for py in range(size):
        for px in range(size):
            colours = []
            for j in range(n):
                for i in range(n):
                    u, v = (px + (i + 0.5) / n) * unit, (py + (j + 0.5) / n) * unit
                    b = armour_brightness(u - 0.5, v - 0.5)
                    if b is None:
                        continue
                    colour = painted.get((int(u), int(v)))
                    colours.append(colour if colour is not None else GREYS[shade_index(b)])
            if 2 * len(colours) >= n * n:
                pixels[px, py] = tuple(sum(c[k] for c in colours) // len(colours) for k in range(3))
    data = []
    for py in range(size):
        for px in range(size):
            colour = pixels.get((px, py))
            if colour is None:
                data.append((0, 0, 0, 0))
                continue
            inside = [(px + dx, py + dy) in pixels or not (0 <= px + dx < size and 0 <= py + dy < size)
                      for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))]
            data.append((OUTLINE if not all(inside) else colour) + (255,))
    image.putdata(data)
    return image


# ---------------------------------------------------------------------------


def main():
    os.makedirs(os.path.join(HERE, "preview"), exist_ok=True)

    skin = build_skin()
    write_bmp24(os.path.join(HERE, "skin.bmp"), SKIN_W, SKIN_H, skin)
    with Image.open(os.path.join(HERE, "skin.bmp")) as written:
        write_png(os.path.join(HERE, "preview", "skin.png"),
                  written.resize((SKIN_W * 3, SKIN_H * 3), Image.Resampling.NEAREST))
    for scale in SKIN_SCALES[1:]:
        rows = build_skin(scale)
        image = Image.new("RGB", (len(rows[0]), len(rows)))
        image.putdata([pixel for row in rows for pixel in row])
        path = os.path.join(HERE, f"skin-{round(scale * 100)}.png")
        write_png(path, image)
        with Image.open(path) as written:  # read back: every pixel as drawn
            assert written.convert("RGB").tobytes() == image.tobytes(), path

    drawing = build_icon()
    frames = [icon_at(size, *drawing) for size in ICON_SIZES]
    write_ico(os.path.join(HERE, "tintwell.ico"), frames)

    # Read back: every size, each frame as drawn.
    with Image.open(os.path.join(HERE, "tintwell.ico")) as ico:
        assert ico.info["sizes"] == {(s, s) for s in ICON_SIZES}, ico.info["sizes"]
        for frame in frames:
            ico.size = frame.size
            ico.load()
            assert ico.convert("RGBA").tobytes() == frame.tobytes(), frame.size

    # The preview: every size side by side over a chequerboard (the transparent part), 4 times.
    width = sum(ICON_SIZES) + 8 * (len(ICON_SIZES) + 1)
    sheet = Image.new("RGBA", (width, 256 + 16))
    for y in range(sheet.height):
        for x in range(sheet.width):
            light = ((x // 4) + (y // 4)) % 2 == 0
            sheet.putpixel((x, y), (204, 204, 204, 255) if light else (255, 255, 255, 255))
    x = 8
    for frame in frames:
        sheet.alpha_composite(frame, (x, 8 + 256 - frame.height))
        x += frame.width + 8
    write_png(os.path.join(HERE, "preview", "icon.png"), sheet)


if __name__ == "__main__":
    main()
