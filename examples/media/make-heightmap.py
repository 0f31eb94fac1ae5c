#!/usr/bin/env python3
"""Writes heightmap.png: 257 x 257 8-bit grey hills (grid points of a 256 x 256 tile terrain)
from smoothed value noise with a fixed seed, and terrain_colours.png, a 256 x 256 colour map of it
(green lowland, brown slopes, grey-white tops). Run from this folder."""
import math
import random
import struct
import zlib

SIZE = 257
rng = random.Random(34)


def octave(cells):
    grid = [[rng.random() for _ in range(cells + 2)] for _ in range(cells + 2)]

    def at(x, y):
        fx, fy = x * cells / (SIZE - 1), y * cells / (SIZE - 1)
        ix, iy = int(fx), int(fy)
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = grid[iy][ix] + (grid[iy][ix + 1] - grid[iy][ix]) * tx
        b = grid[iy + 1][ix] + (grid[iy + 1][ix + 1] - grid[iy + 1][ix]) * tx
        return a + (b - a) * ty
    return at


octaves = [(octave(c), w) for c, w in ((4, 1.0), (8, 0.5), (16, 0.25), (32, 0.12))]
total = sum(w for _, w in octaves)
heights = [[sum(f(x, y) * w for f, w in octaves) / total for x in range(SIZE)] for y in range(SIZE)]
low = min(map(min, heights))
high = max(map(max, heights))
grey = [[int(round(255 * (h - low) / (high - low))) for h in row] for row in heights]


def png(path, width, height, colour, rows):
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    kind = 2 if colour else 0

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8,
                                                                     kind, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


png("heightmap.png", SIZE, SIZE, False, grey)


def colour(h):
    bands = [(0.0, (50, 110, 40)), (0.45, (80, 140, 50)), (0.65, (130, 110, 70)),
             (0.8, (150, 145, 140)), (1.0, (240, 240, 245))]
    for (h0, c0), (h1, c1) in zip(bands, bands[1:]):
        if h <= h1:
            t = (h - h0) / (h1 - h0)
            return [max(0, min(255, int(a + (b - a) * t))) for a, b in zip(c0, c1)]
    return list(bands[-1][1])


rows = []
for y in range(SIZE - 1):
    row = []
    for x in range(SIZE - 1):
        row += colour(grey[y][x] / 255)
    rows.append(row)
png("terrain_colours.png", SIZE - 1, SIZE - 1, True, rows)
