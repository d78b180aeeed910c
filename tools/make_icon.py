#!/usr/bin/env python3
"""Draws Lockvane's icon, a padlock on a blue tile, into res/sitelist.ico.

Nine images: 48, 32 and 16 pixels, each at 4, 8 and 24 bits per pixel, as the
window system picks one by size and colour depth. Standard library only.

    python3 tools/make_icon.py [output.ico]
"""

import struct
import sys
from pathlib import Path

SIZES = (48, 32, 16)
DEPTHS = (4, 8, 24)

# The standard 16-colour palette, so the 4-bit images look the same everywhere.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

TILE = (20, 50, 150)
TILE_EDGE = (10, 30, 90)
SHACKLE = (200, 200, 210)
BODY = (236, 180, 40)
BODY_EDGE = (120, 80, 0)
KEYHOLE = (30, 20, 10)


def draw(n):
    """Returns n rows of n pixels, each an (r, g, b) or None for transparent."""
    s = n / 48.0
    img = [[None] * n for _ in range(n)]

    def inside_round_rect(x, y, x0, y0, x1, y1, r):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    for y in range(n):
        for x in range(n):
            px, py = (x + 0.5) / s, (y + 0.5) / s  # in 48-pixel units
            if not inside_round_rect(px, py, 1, 1, 47, 47, 7):
                continue
            colour = TILE_EDGE if not inside_round_rect(px, py, 3, 3, 45, 45, 5) else TILE
            # Shackle: a ring's upper half above the body.
            d = ((px - 24) ** 2 + (py - 20) ** 2) ** 0.5
            if py < 24 and 7.5 <= d <= 12:
                colour = SHACKLE
            elif 12 <= px <= 36 and py >= 20 and 7.5 <= abs(px - 24) <= 12 and py < 26:
                colour = SHACKLE
            # Body.
            if 10 <= px <= 38 and 24 <= py <= 42:
                edge = px < 12 or px > 36 or py < 26 or py > 40
                colour = BODY_EDGE if edge else BODY
                # Keyhole: a dot and a slot.
                if ((px - 24) ** 2 + (py - 31) ** 2) <= 9 or (22.5 <= px <= 25.5 and 31 <= py <= 37):
                    colour = KEYHOLE
            img[y][x] = colour
    return img


def palette_for(depth):
    if depth == 4:
        return VGA16
    # 8 bits: a 6x6x6 colour cube, then greys.
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [(v, v, v) for v in range(8, 248, 6)][: 256 - len(cube)]
    pal = cube + greys
    return pal + [(0, 0, 0)] * (256 - len(pal))


def nearest(pal, c):
    return min(range(len(pal)), key=lambda i: sum((a - b) ** 2 for a, b in zip(pal[i], c)))


def row_bytes(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def bitmap(img, depth):
    """The DIB of one icon image: header, palette, XOR bits bottom-up, AND mask."""
    n = len(img)
    pal = palette_for(depth) if depth < 24 else []
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, depth, 0, 0, 0, 0, len(pal), 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in pal)
    cache = {}
    xor = bytearray()
    and_mask = bytearray()
    for row in reversed(img):
        bits = []
        for c in row:
            c = c or (0, 0, 0)
            if depth == 24:
                bits.append(c)
            else:
                if c not in cache:
                    cache[c] = nearest(pal, c)
                bits.append(cache[c])
        line = bytearray()
        if depth == 24:
            for r, g, b in bits:
                line += bytes((b, g, r))
        elif depth == 8:
            line += bytes(bits)
        else:
            for i in range(0, n, 2):
                hi = bits[i]
                lo = bits[i + 1] if i + 1 < n else 0
                line.append((hi << 4) | lo)
        line += b"\0" * (row_bytes(n * depth) - len(line))
        xor += line
        mask = bytearray(row_bytes(n))
        for x, c in enumerate(row):
            if c is None:
                mask[x // 8] |= 0x80 >> (x % 8)
        and_mask += mask
    return header + palette + bytes(xor) + bytes(and_mask), len(pal)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "res" / "sitelist.ico"
    images = []
    for n in SIZES:
        img = draw(n)
        for depth in DEPTHS:
            data, colours = bitmap(img, depth)
            images.append((n, depth, colours, data))
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries = b""
    blobs = b""
    for n, depth, colours, data in images:
        count = colours if colours < 256 else 0
        entries += struct.pack("<BBBBHHII", n % 256, n % 256, count, 0, 1, depth, len(data), offset)
        offset += len(data)
        blobs += data
    out.write_bytes(head + entries + blobs)


if __name__ == "__main__":
    main()
